/*
 * Draws button and icon pictures as vector shapes that scale with the box they are given. Apart
 * from Chevrons, Dot, the numbered screens and Word, a drawing first takes the largest centred
 * square of its box, so its shape is not stretched. It then places points in unit coordinates and
 * ends in Fill for solid shapes or Stroke for lines. These two set the painter's pen and brush and
 * do not put them back, and the lettered pictures also leave their font set. Smooth edges depend
 * on the caller having turned on antialiasing.
 */
#include "Glyphs.h"

#include <QFont>
#include <QPainterPath>
#include <cmath>

namespace skinart {
namespace {

// A point of the box in unit coordinates: (0, 0) top left, (1, 1) bottom right.
QPointF U(const QRectF& b, double x, double y) { return {b.left() + x * b.width(), b.top() + y * b.height()}; }
// The first corner must be the upper left one and the second the lower right one, or the rectangle
// gets a negative width or height.
QRectF UR(const QRectF& b, double x0, double y0, double x1, double y1) { return QRectF(U(b, x0, y0), U(b, x1, y1)); }

// A tenth of the shorter side, but at least 1.4 pixels so that lines stay visible in small boxes:
// a side of 20 gives 2.0, while a side of 12 would give 1.2 and is raised to 1.4.
double StrokeWidth(const QRectF& b) { return std::max(1.4, std::min(b.width(), b.height()) * 0.1); }

// The pen is switched off so that no outline widens the shape. A QPainterPath fills by the
// odd-even rule unless told otherwise, so overlapping parts of one path cancel out; shapes that
// overlap have to be joined with united() first.
void Fill(QPainter& p, const QPainterPath& path, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPath(path);
}

// The brush is switched off because drawPath would otherwise fill even an open path with whatever
// brush the painter last had. Round caps reach half the width beyond the end points, so paths keep
// some distance from the edge of the box.
void Stroke(QPainter& p, const QPainterPath& path, const QColor& c, double width) {
  p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

// Expects x0 < x1 for both directions. The flag decides which side the point is on: at x1 when it
// points right, at x0 when it points left. The height is fixed from 0.15 to 0.85.
QPainterPath Triangle(const QRectF& b, double x0, double x1, bool right) {
  QPainterPath t;
  if (right) {
    t.moveTo(U(b, x0, 0.15));
    t.lineTo(U(b, x1, 0.5));
    t.lineTo(U(b, x0, 0.85));
  } else {
    t.moveTo(U(b, x1, 0.15));
    t.lineTo(U(b, x0, 0.5));
    t.lineTo(U(b, x1, 0.85));
  }
  t.closeSubpath();
  return t;
}

// A box 40 wide and 20 high gives a square of side 20 from x = 10 to x = 30, over the full height.
QRectF Square(const QRectF& b) {
  double s = std::min(b.width(), b.height());
  return QRectF(b.center().x() - s / 2, b.center().y() - s / 2, s, s);
}

}  // namespace

void Play(QPainter& p, const QRectF& box, const QColor& c) { Fill(p, Triangle(Square(box), 0.22, 0.88, true), c); }

// The corner radii here and in the other rounded shapes are in pixels, not in unit coordinates, so
// the corners look sharper as the box grows.
void Pause(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QPainterPath path;
  path.addRoundedRect(UR(b, 0.18, 0.12, 0.40, 0.88), 1, 1);
  path.addRoundedRect(UR(b, 0.60, 0.12, 0.82, 0.88), 1, 1);
  Fill(p, path, c);
}

void Stop(QPainter& p, const QRectF& box, const QColor& c) {
  QPainterPath path;
  path.addRoundedRect(UR(Square(box), 0.14, 0.14, 0.86, 0.86), 2, 2);
  Fill(p, path, c);
}

// The two triangles share the strip from 0.48 to 0.52. Put into one path unjoined, that strip
// would come out as a hole under the odd-even rule, hence united().
void FastForward(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  Fill(p, Triangle(b, 0.04, 0.52, true).united(Triangle(b, 0.48, 0.96, true)), c);
}

// Uses the same two spans as FastForward with the points turned to the left.
void Rewind(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  Fill(p, Triangle(b, 0.04, 0.52, false).united(Triangle(b, 0.48, 0.96, false)), c);
}

// The triangle ends at 0.72 and the bar starts at 0.74, so they do not overlap and can share one
// path without being united.
void NextTrack(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QPainterPath path = Triangle(b, 0.1, 0.72, true);
  path.addRect(UR(b, 0.74, 0.15, 0.9, 0.85));
  Fill(p, path, c);
}

// NextTrack mirrored about the middle: the span 0.1 to 0.72 becomes 0.28 to 0.9, and the bar moves
// to 0.1 to 0.26.
void PrevTrack(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QPainterPath path = Triangle(b, 0.28, 0.9, false);
  path.addRect(UR(b, 0.1, 0.15, 0.26, 0.85));
  Fill(p, path, c);
}

// The bar is filled and the triangle stroked, so this takes two separate painting calls.
void FrameBack(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QPainterPath bar;
  bar.addRect(UR(b, 0.12, 0.18, 0.24, 0.82));
  Fill(p, bar, c);
  QPainterPath step;  // one step back: an open triangle, where the previous recording's is solid
  step.moveTo(U(b, 0.86, 0.2));
  step.lineTo(U(b, 0.36, 0.5));
  step.lineTo(U(b, 0.86, 0.8));
  step.closeSubpath();
  Stroke(p, step, c, StrokeWidth(b));
}

void Slow(QPainter& p, const QRectF& box, const QColor& c) {
  // a snail: slow play
  QRectF b = Square(box);
  // Slightly thinner than the usual line, because shell, spiral and body lie close together.
  double w = StrokeWidth(b) * 0.9;
  QPainterPath shell;
  shell.addEllipse(UR(b, 0.34, 0.16, 0.86, 0.68));
  Stroke(p, shell, c, w);
  QPainterPath spiral;
  spiral.moveTo(U(b, 0.6, 0.42));
  // Qt measures arc angles in degrees counter-clockwise from three o'clock. arcTo first draws a
  // line from the current point to the start of the arc, here from near the centre out to the
  // right; the arc then runs over the top and the left side to the bottom.
  spiral.arcTo(UR(b, 0.47, 0.3, 0.73, 0.56), 0, 270);
  Stroke(p, spiral, c, w * 0.8);
  QPainterPath body;
  // Four separate lines in one path: the foot along the ground, the neck, and two feelers that
  // start where the neck ends.
  body.moveTo(U(b, 0.06, 0.84));
  body.lineTo(U(b, 0.94, 0.84));
  body.moveTo(U(b, 0.12, 0.84));
  body.lineTo(U(b, 0.2, 0.52));
  body.moveTo(U(b, 0.2, 0.52));
  body.lineTo(U(b, 0.1, 0.3));
  body.moveTo(U(b, 0.2, 0.52));
  body.lineTo(U(b, 0.28, 0.3));
  Stroke(p, body, c, w);
}

void Save(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  double w = StrokeWidth(b);
  // The head is one continuous line through its tip, so the join there is rounded. The stem is a
  // line of its own that stops just inside the tip.
  QPainterPath arrow;
  arrow.moveTo(U(b, 0.5, 0.08));
  arrow.lineTo(U(b, 0.5, 0.6));
  arrow.moveTo(U(b, 0.28, 0.4));
  arrow.lineTo(U(b, 0.5, 0.62));
  arrow.lineTo(U(b, 0.72, 0.4));
  Stroke(p, arrow, c, w);
  QPainterPath tray;
  // Left open at the top, so the arrow points down into it.
  tray.moveTo(U(b, 0.1, 0.66));
  tray.lineTo(U(b, 0.1, 0.9));
  tray.lineTo(U(b, 0.9, 0.9));
  tray.lineTo(U(b, 0.9, 0.66));
  Stroke(p, tray, c, w);
}

void Camera(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QPainterPath body;
  body.addRoundedRect(UR(b, 0.06, 0.28, 0.94, 0.86), 2.5, 2.5);
  QPainterPath top;
  top.addRoundedRect(UR(b, 0.32, 0.16, 0.68, 0.34), 1.5, 1.5);
  QPainterPath lens;
  lens.addEllipse(U(b, 0.5, 0.57), b.width() * 0.19, b.width() * 0.19);
  QPainterPath inner;
  inner.addEllipse(U(b, 0.5, 0.57), b.width() * 0.1, b.width() * 0.1);
  // The order matters: the lens is cut out of the joined body and top, and only then is the
  // smaller disc put back. That leaves a clear ring between radius 0.1 and 0.19.
  Fill(p, body.united(top).subtracted(lens).united(inner), c);
}

void Folder(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QPainterPath back;
  back.moveTo(U(b, 0.06, 0.2));
  back.lineTo(U(b, 0.38, 0.2));
  back.lineTo(U(b, 0.46, 0.3));
  back.lineTo(U(b, 0.94, 0.3));
  back.lineTo(U(b, 0.94, 0.84));
  back.lineTo(U(b, 0.06, 0.84));
  back.closeSubpath();
  // Cuts a clear strip across the full width, which splits the outline into a tabbed back and a
  // front panel. The background shows through, so no second colour is needed.
  QPainterPath gap;
  gap.addRect(UR(b, 0.06, 0.38, 0.94, 0.44));
  Fill(p, back.subtracted(gap), c);
}

void Gear(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QPointF o = b.center();
  double r1 = b.width() * 0.44, r0 = b.width() * 0.32;
  QPainterPath gear;
  const int teeth = 8;
  // Four points per tooth, 32 in all and 11.25 degrees apart. Points 0 and 1 lie on the outer
  // radius, 2 and 3 on the inner one, and point 4 starts the next tooth at 45 degrees.
  for (int i = 0; i < teeth * 4; ++i) {
    double a = (i / double(teeth * 4)) * 2 * M_PI;
    double r = (i % 4 == 0 || i % 4 == 1) ? r1 : r0;
    QPointF pt(o.x() + r * std::cos(a), o.y() + r * std::sin(a));
    if (i == 0)
      gear.moveTo(pt);
    else
      gear.lineTo(pt);
  }
  gear.closeSubpath();
  QPainterPath hole;
  hole.addEllipse(o, b.width() * 0.13, b.width() * 0.13);
  Fill(p, gear.subtracted(hole), c);
}

void Trash(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QPainterPath can;
  can.moveTo(U(b, 0.2, 0.28));
  can.lineTo(U(b, 0.8, 0.28));
  can.lineTo(U(b, 0.73, 0.92));
  can.lineTo(U(b, 0.27, 0.92));
  can.closeSubpath();
  QPainterPath lid;
  lid.addRoundedRect(UR(b, 0.12, 0.14, 0.88, 0.22), 1, 1);
  lid.addRect(UR(b, 0.4, 0.06, 0.6, 0.16));
  QPainterPath grooves;
  // Three slots, each 0.06 wide around its centre: 0.38 gives 0.35 to 0.41. They do not touch one
  // another, so one path can hold them all.
  for (double x : {0.38, 0.5, 0.62}) grooves.addRect(UR(b, x - 0.03, 0.38, x + 0.03, 0.82));
  Fill(p, can.subtracted(grooves).united(lid), c);
}

void Close(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QPainterPath x;
  x.moveTo(U(b, 0.2, 0.2));
  x.lineTo(U(b, 0.8, 0.8));
  x.moveTo(U(b, 0.8, 0.2));
  x.lineTo(U(b, 0.2, 0.8));
  // A heavier line than StrokeWidth gives, with its own lower limit of 1.6 pixels. Minimise uses
  // the same formula, so the two window buttons match.
  Stroke(p, x, c, std::max(1.6, b.width() * 0.12));
}

void Minimise(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QPainterPath line;
  line.moveTo(U(b, 0.2, 0.62));
  line.lineTo(U(b, 0.8, 0.62));
  Stroke(p, line, c, std::max(1.6, b.width() * 0.12));
}

void Expand(QPainter& p, const QRectF& box, const QColor& c) {
  // one large window: the larger size
  QRectF b = Square(box);
  QPainterPath frame;
  frame.addRect(UR(b, 0.12, 0.12, 0.88, 0.88));
  // Shares three edges with the outer frame. What it adds is the line at 0.24, which marks off a
  // title bar.
  frame.addRect(UR(b, 0.12, 0.12, 0.88, 0.24));
  Stroke(p, frame, c, StrokeWidth(b) * 1.1);
}

void Shrink(QPainter& p, const QRectF& box, const QColor& c) {
  // two overlapping windows: back to the smaller size
  QRectF b = Square(box);
  double w = StrokeWidth(b) * 1.1;
  QPainterPath back;
  // Draws only the part of the rear window that the front one leaves visible. It stops 0.08 short
  // of the front window's top edge (0.26 against 0.34) and right edge (0.74 against 0.66), so the
  // lines do not run together.
  back.moveTo(U(b, 0.34, 0.26));
  back.lineTo(U(b, 0.34, 0.1));
  back.lineTo(U(b, 0.9, 0.1));
  back.lineTo(U(b, 0.9, 0.62));
  back.lineTo(U(b, 0.74, 0.62));
  Stroke(p, back, c, w);
  QPainterPath front;
  front.addRect(UR(b, 0.1, 0.34, 0.66, 0.9));
  Stroke(p, front, c, w);
}

// Shared by both padlocks. The body with its keyhole is the same in each; the flag changes only
// the shackle.
static void Lock(QPainter& p, const QRectF& box, const QColor& c, bool open) {
  QRectF b = Square(box);
  QPainterPath body;
  body.addRoundedRect(UR(b, 0.18, 0.46, 0.82, 0.92), 2, 2);
  QPainterPath hole;
  hole.addEllipse(U(b, 0.5, 0.66), b.width() * 0.06, b.width() * 0.06);
  Fill(p, body.subtracted(hole), c);
  QPainterPath shackle;
  // When open, the whole shackle moves right by 0.22, so its legs stand at 0.52 and 0.92 instead
  // of 0.3 and 0.7. The left leg still meets the body, while the right one is beyond the body's
  // edge at 0.82.
  double shift = open ? 0.22 : 0.0;
  shackle.moveTo(U(b, 0.3 + shift, 0.47));
  shackle.lineTo(U(b, 0.3 + shift, 0.3));
  // Starts at the left (180 degrees) and sweeps clockwise over the top, since a negative sweep is
  // clockwise in Qt.
  shackle.arcTo(UR(b, 0.3 + shift, 0.08, 0.7 + shift, 0.5), 180, -180);
  // The closed leg reaches just into the body, whose top is at 0.46; the open one ends above it at
  // 0.36.
  shackle.lineTo(U(b, 0.7 + shift, open ? 0.36 : 0.47));
  Stroke(p, shackle, c, StrokeWidth(b));
}

void Padlock(QPainter& p, const QRectF& box, const QColor& c) { Lock(p, box, c, false); }
void OpenPadlock(QPainter& p, const QRectF& box, const QColor& c) { Lock(p, box, c, true); }

void Wave(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QPainterPath axis;
  axis.moveTo(U(b, 0.08, 0.5));
  axis.lineTo(U(b, 0.92, 0.5));
  QColor dim = c;
  // Replaces the alpha of the given colour, so the axis stays fainter than the curve drawn over
  // it.
  dim.setAlphaF(0.45);
  Stroke(p, axis, dim, 1.0);
  QPainterPath wave;
  for (int i = 0; i <= 40; ++i) {
    double x = 0.08 + 0.84 * i / 40.0;
    // One and a half sine periods whose height shrinks from full to a third. The sine is
    // subtracted because y grows downwards. At i = 20 the sine is -1 and the factor 2/3, so y is
    // about 0.73, below the axis.
    double y = 0.5 - 0.34 * std::sin(i / 40.0 * 3 * M_PI) * (1 - i / 60.0);
    if (i == 0)
      wave.moveTo(U(b, x, y));
    else
      wave.lineTo(U(b, x, y));
  }
  Stroke(p, wave, c, StrokeWidth(b));
}

void Pin(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QPainterPath pin;
  pin.moveTo(U(b, 0.5, 0.95));
  pin.cubicTo(U(b, 0.3, 0.65), U(b, 0.14, 0.52), U(b, 0.14, 0.38));
  // The arc's rectangle has its centre at y = 0.38, so the half circle begins and ends exactly
  // where the two side curves meet it. The outline returns to the tip and needs no closing line.
  pin.arcTo(UR(b, 0.14, 0.04, 0.86, 0.72), 180, -180);
  pin.cubicTo(U(b, 0.86, 0.52), U(b, 0.7, 0.65), U(b, 0.5, 0.95));
  QPainterPath hole;
  hole.addEllipse(U(b, 0.5, 0.38), b.width() * 0.14, b.width() * 0.14);
  Fill(p, pin.subtracted(hole), c);
}

void Wrench(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QPainterPath handle;
  handle.moveTo(U(b, 0.2, 0.8));
  handle.lineTo(U(b, 0.58, 0.42));
  // Painted before the head and as a separate shape, so cutting the jaw out of the head cannot
  // remove any of the handle.
  Stroke(p, handle, c, b.width() * 0.16);
  QPainterPath head;
  head.addEllipse(U(b, 0.66, 0.34), b.width() * 0.22, b.width() * 0.22);
  QPainterPath jaw;
  jaw.addRect(UR(b, 0.64, 0.04, 0.98, 0.3));
  // Turns the jaw by 45 degrees about the centre of the head. QTransform applies the last call to
  // the points first: move the centre to the origin, rotate, move back. In another order the jaw
  // would swing about a different point.
  QTransform t;
  t.translate(U(b, 0.66, 0.34).x(), U(b, 0.66, 0.34).y());
  t.rotate(45);
  t.translate(-U(b, 0.66, 0.34).x(), -U(b, 0.66, 0.34).y());
  Fill(p, head.subtracted(t.map(jaw)), c);
}

void Route(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QPainterPath road;
  road.moveTo(U(b, 0.14, 0.86));
  road.cubicTo(U(b, 0.6, 0.86), U(b, 0.2, 0.45), U(b, 0.62, 0.42));
  Stroke(p, road, c, StrokeWidth(b) * 0.9);
  QPainterPath start;
  start.addEllipse(U(b, 0.14, 0.86), b.width() * 0.08, b.width() * 0.08);
  Fill(p, start, c);
  // Pin takes the centred square of this smaller box again and is drawn last, so it lies on top of
  // the road's far end.
  Pin(p, UR(b, 0.5, 0.02, 0.96, 0.5), c);
}

void Table(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QPainterPath grid;
  QRectF r = UR(b, 0.12, 0.16, 0.88, 0.84);
  grid.addRoundedRect(r, 1.5, 1.5);
  for (double y : {0.38, 0.61}) {
    grid.moveTo(U(b, 0.12, y));
    grid.lineTo(U(b, 0.88, y));
  }
  grid.moveTo(U(b, 0.42, 0.16));
  grid.lineTo(U(b, 0.42, 0.84));
  // The frame, the two row lines and the column line are stroked together, thinner than usual so
  // that the cells stay open.
  Stroke(p, grid, c, std::max(1.2, StrokeWidth(b) * 0.7));
  QPainterPath head;
  // Fills the top row down to the first row line at 0.38, which also covers the column line there.
  head.addRect(UR(b, 0.12, 0.16, 0.88, 0.38));
  Fill(p, head, c);
}

void Rotate(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QPainterPath arc;
  // Moves to the start of the arc without drawing. Without it, arcTo would add a line from the
  // path's origin to the arc.
  arc.arcMoveTo(UR(b, 0.16, 0.16, 0.84, 0.84), 100);
  // Runs counter-clockwise from 100 to 390 degrees, which is 30 degrees, and so leaves a gap of 70
  // degrees at the upper right.
  arc.arcTo(UR(b, 0.16, 0.16, 0.84, 0.84), 100, 290);
  Stroke(p, arc, c, StrokeWidth(b));
  // The path's last point is the end of the arc, and the corners of the arrowhead are offsets from
  // it in parts of the side length.
  QPointF tip = arc.currentPosition();
  QPainterPath head;
  head.moveTo(tip + QPointF(-b.width() * 0.16, -b.width() * 0.04));
  head.lineTo(tip + QPointF(b.width() * 0.06, -b.width() * 0.16));
  head.lineTo(tip + QPointF(b.width() * 0.08, b.width() * 0.1));
  head.closeSubpath();
  Fill(p, head, c);
}

void Repeat(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QRectF ring = UR(b, 0.14, 0.14, 0.86, 0.86);
  double w = StrokeWidth(b);
  for (double start : {20.0, 200.0}) {  // two arrows chasing each other round the circle
    QPainterPath arc;
    arc.arcMoveTo(ring, start);
    // Each arc covers 125 of its 180 degrees: 20 to 145 and 200 to 325. The remaining 55 degrees
    // leave room for the arrowhead, which extends beyond the end of the arc.
    arc.arcTo(ring, start, 125);
    Stroke(p, arc, c, w);
    double end = (start + 125) * M_PI / 180;
    QPointF tip = arc.currentPosition();
    QPointF along(-std::sin(end), -std::cos(end));  // the direction the arc runs at its end
    // Points away from the centre, at right angles to the arc's direction. The sine is negated in
    // both vectors' y terms' frame of screen coordinates, where y grows downwards.
    QPointF out(std::cos(end), -std::sin(end));
    double s = b.width() * 0.26;
    QPainterPath head;
    head.moveTo(tip + along * s);
    head.lineTo(tip + out * s * 0.75);
    head.lineTo(tip - out * s * 0.75);
    head.closeSubpath();
    Fill(p, head, c);
  }
}

// Works on the box itself and not on its square, so the two marks stretch with a tall or narrow
// box. Both point right, one above the other.
void Chevrons(QPainter& p, const QRectF& box, const QColor& c) {
  QPainterPath path;
  for (double y0 : {0.28, 0.56}) {
    path.moveTo(U(box, 0.25, y0));
    path.lineTo(U(box, 0.65, y0 + 0.08));
    path.lineTo(U(box, 0.25, y0 + 0.16));
  }
  Stroke(p, path, c, std::max(1.4, box.width() * 0.14));
}

void Film(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QPainterPath strip;
  strip.addRoundedRect(UR(b, 0.12, 0.06, 0.88, 0.94), 1.5, 1.5);
  QPainterPath holes;
  for (int i = 0; i < 4; ++i) {
    // The rows start at 0.14, 0.34, 0.54 and 0.74, each 0.1 high, so the last ends at 0.84, inside
    // the strip's lower edge at 0.94.
    double y = 0.14 + i * 0.2;
    holes.addRect(UR(b, 0.17, y, 0.27, y + 0.1));
    holes.addRect(UR(b, 0.73, y, 0.83, y + 0.1));
  }
  holes.addRect(UR(b, 0.34, 0.16, 0.66, 0.46));
  holes.addRect(UR(b, 0.34, 0.54, 0.66, 0.84));
  Fill(p, strip.subtracted(holes), c);
}

void Warning(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QPainterPath tri;
  tri.moveTo(U(b, 0.5, 0.06));
  tri.lineTo(U(b, 0.96, 0.9));
  tri.lineTo(U(b, 0.04, 0.9));
  tri.closeSubpath();
  QPainterPath mark;
  // The exclamation mark is cut out of the triangle, so the background shows through it.
  mark.addRect(UR(b, 0.44, 0.34, 0.56, 0.64));
  mark.addRect(UR(b, 0.44, 0.7, 0.56, 0.8));
  Fill(p, tri.subtracted(mark), c);
}

void Speaker(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QPainterPath body;
  body.moveTo(U(b, 0.08, 0.36));
  body.lineTo(U(b, 0.3, 0.36));
  body.lineTo(U(b, 0.56, 0.1));
  body.lineTo(U(b, 0.56, 0.9));
  body.lineTo(U(b, 0.3, 0.64));
  body.lineTo(U(b, 0.08, 0.64));
  body.closeSubpath();
  Fill(p, body, c);
  QPainterPath waves;
  // Both arcs run from -50 to 50 degrees, open towards the speaker. An arcMoveTo before each keeps
  // them from being joined by a line.
  waves.arcMoveTo(UR(b, 0.5, 0.3, 0.78, 0.7), -50);
  waves.arcTo(UR(b, 0.5, 0.3, 0.78, 0.7), -50, 100);
  waves.arcMoveTo(UR(b, 0.48, 0.12, 0.96, 0.88), -50);
  waves.arcTo(UR(b, 0.48, 0.12, 0.96, 0.88), -50, 100);
  Stroke(p, waves, c, std::max(1.2, b.width() * 0.08));
}

void Check(QPainter& p, const QRectF& box, const QColor& c) {
  QRectF b = Square(box);
  QPainterPath tick;
  tick.moveTo(U(b, 0.16, 0.52));
  tick.lineTo(U(b, 0.4, 0.76));
  tick.lineTo(U(b, 0.86, 0.24));
  Stroke(p, tick, c, StrokeWidth(b) * 1.2);
}

// Uses the width and height of the box separately, so a box that is not square gives an oval.
void Dot(QPainter& p, const QRectF& box, const QColor& c) {
  QPainterPath dot;
  dot.addEllipse(box.center(), box.width() * 0.3, box.height() * 0.3);
  Fill(p, dot, c);
}

// Draws one framed label over the whole box when second is null, otherwise two side by side.
static void Screens(QPainter& p, const QRectF& box, const QColor& c, const char* first, const char* second) {
  double w = std::max(1.0, box.height() * 0.1);
  QRectF area = box;
  QFont f("Liberation Sans");
  f.setBold(true);
  // QFont needs a pixel size above zero; the lower limit of 7 also keeps the digit readable in a
  // low box.
  f.setPixelSize(std::max(7, int(box.height() * 0.8)));
  p.setFont(f);
  auto screen = [&](const QRectF& r, const char* label) {
    QPainterPath frame;
    // Moves the frame inwards by half the line width, because a stroke is centred on its path and
    // would otherwise stick out of the rectangle.
    frame.addRoundedRect(r.adjusted(w / 2, w / 2, -w / 2, -w / 2), 1.5, 1.5);
    Stroke(p, frame, c, w);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, label);
  };
  if (!second) {
    screen(area, first);
    return;
  }
  // The halves leave a gap of 2 pixels in the middle: a box from 0 to 40 gives 0 to 19 and 21 to
  // 40.
  QRectF left(area.left(), area.top(), area.width() / 2 - 1, area.height());
  QRectF right(area.center().x() + 1, area.top(), area.width() / 2 - 1, area.height());
  screen(left, first);
  screen(right, second);
}

void ScreenOne(QPainter& p, const QRectF& box, const QColor& c) { Screens(p, box, c, "1", nullptr); }
void ScreenTwo(QPainter& p, const QRectF& box, const QColor& c) { Screens(p, box, c, "2", nullptr); }
void ScreenBoth(QPainter& p, const QRectF& box, const QColor& c) { Screens(p, box, c, "1", "2"); }

// The text is centred and takes its size from the height of the box alone, so the caller must make
// the box wide enough for the word.
void Word(QPainter& p, const QRectF& box, const QColor& c, const char* text) {
  QFont f("Liberation Sans");
  f.setBold(true);
  f.setPixelSize(std::max(7, int(box.height() * 0.78)));
  p.setFont(f);
  p.setPen(c);
  p.drawText(box, Qt::AlignCenter, text);
}

}  // namespace skinart
