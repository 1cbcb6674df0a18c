// skinart FOLDER: draws every skin bitmap, icon and map mark of the windows at the sizes they are used
// at, and writes them with the resource file that names each by its numeric resource id. Its output
// is committed under resources/skin/ and compiled into the program.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Glyphs.h"
#include "Paint.h"
#include "Palette.h"

using namespace skinart;

namespace {

// A table drives the program: Everything() lists one Art entry per picture, and nothing is painted
// until main calls that entry's draw function. For each entry main draws, compares the size with
// the declared one, writes the file and adds a line to the resource list. The list is saved last,
// so a picture that fails stops the run before skin.qrc is touched. Bitmaps come from ButtonStrip,
// Opaque or Keyed, which settle the edge colours against a known ground. Icons and map marks are
// painted on transparent images and keep their alpha in PNG files.
enum class Kind { Bitmap, Icon, Png };

struct Art {
  // Picks the writer, the file extension and the alias folder in main.
  Kind kind;
  // Must be unique within its kind only: 191 is both a bitmap and an icon.
  int id;
  // Goes into the file name and the error messages; the alias in the resource file uses the id
  // alone. The pointer is not owned, and every entry passes a string literal.
  const char* name;
  // The size of the whole picture, for a button all four cells together; main ends the run if draw
  // returns another size.
  int width, height;
  int bitsPerPixel;  // bitmaps only
  // Runs after Everything() has returned, so it must hold copies of what it uses, not references
  // to locals there.
  std::function<QImage()> draw;
};

using GlyphFn = std::function<void(QPainter&, const QRectF&, const QColor&)>;

// Takes the size of one cell and declares the strip: 32 x 32 cells give a 128 x 32 picture. The
// lambda captures by value because look and glyph are gone when main calls it.
Art Button(int id, const char* name, int cellW, int cellH, int bpp, ButtonLook look, GlyphFn glyph) {
  return {Kind::Bitmap, id, name, cellW * 4, cellH, bpp, [=] { return ButtonStrip(cellW, cellH, look, glyph); }};
}

// Adapts Word to the glyph signature so that a text can stand on a button. Only the pointer is
// captured, so text must outlive the returned function, as a string literal does.
GlyphFn WordGlyph(const char* text) {
  return [text](QPainter& p, const QRectF& box, const QColor& c) {
    // Text needs more width than a symbol, so the box grows by 0.7 of its width on each side, to
    // 2.4 times in all: a box 10 wide becomes 24 wide, with the same centre and height.
    Word(p, box.adjusted(-box.width() * 0.7, 0, box.width() * 0.7, 0), c, text);
  };
}

QImage Background() {
  const int w = 800, h = 600, header = 44;
  return Opaque(w, h, kBody, [&](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kHeader);
    p.drawRect(0, 0, w, header);
    p.setBrush(kSeparator);
    // The header fills rows 0 to 43, so this line is row 44 and the glow below it row 45.
    p.drawRect(0, header, w, 1);
    QColor glow = kAccent;
    glow.setAlphaF(0.35);
    p.setBrush(glow);
    p.drawRect(0, header + 1, w, 1);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kOutline, 1));
    // The half-pixel inset puts the one-pixel pen on the centres of the outermost pixels, so the
    // line stays sharp and inside the picture. The brush was cleared first, or this call would
    // paint over everything drawn so far.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 5.5, 5.5);
  });
}

// A horizontal track of 11 rows: a groove in the middle, plain or filled.
QImage Track(int width, bool active) {
  return Opaque(width, 11, kBody, [&](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(active ? kAccent : kTrack);
    // Rows 3 to 7 of the 11, with three rows of body colour above and below. The radius is half
    // the groove's height, which makes the ends round.
    p.drawRoundedRect(QRectF(0, 3, width, 5), 2.5, 2.5);
  });
}

// Keyed leaves the corners in the key colour, so that the track can show around the thumb. The
// outline keeps clear of pixel (0, 0), where the key is read.
QImage PositionThumb(bool active) {
  return Keyed(23, 11, kKey, kBody, [&](QPainter& p) {
    p.setPen(QPen(active ? Qt::white : kThumbBorder, 1));
    p.setBrush(active ? kAccentLight : kThumb);
    p.drawRoundedRect(QRectF(1.5, 0.5, 20, 10), 4.5, 4.5);
    p.setPen(QPen(active ? kAccentDark : kThumbBorder, 1));
    // Three grip lines two pixels apart around x = 11.5, the middle of the 23 columns.
    for (double x : {9.5, 11.5, 13.5}) p.drawLine(QPointF(x, 3), QPointF(x, 8));
  });
}

// The volume track: a wedge that grows to the right.
QImage VolumeTrack(bool active) {
  return Keyed(74, 13, kKey, kBody, [&](QPainter& p) {
    QPainterPath wedge;
    // The wedge is 1 pixel high at the left (10.5 to 11.5) and 10 at the right (1.5 to 11.5). The
    // margins around it stay untouched and so take the key colour, pixel (0, 0) included.
    wedge.moveTo(2, 10.5);
    wedge.lineTo(72, 1.5);
    wedge.lineTo(72, 11.5);
    wedge.lineTo(2, 11.5);
    wedge.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(active ? kAccent : kTrack);
    p.drawPath(wedge);
  });
}

// Opaque, unlike the volume track: the corners around the knob are plain body colour, not the key.
QImage VolumeThumb(bool active) {
  return Opaque(13, 13, kBody, [&](QPainter& p) {
    p.setPen(QPen(active ? Qt::white : kThumbBorder, 1));
    p.setBrush(active ? kAccentLight : kThumb);
    p.drawEllipse(QRectF(1.5, 1.5, 10, 10));
  });
}

// The order of this array is the order of the cells in the strip, so moving an entry changes the
// picture behind every index after it.
QImage ListImages() {
  struct {
    Glyph glyph;
    QColor colour;
  } images[8] = {{Film, QColor(0x4f, 0x74, 0x9e)},  {Padlock, QColor(0xd9, 0x8e, 0x00)},
                 {Warning, QColor(0xd8, 0x3b, 0x3b)}, {Pin, kAccent},
                 {Check, QColor(0x12, 0x9c, 0x62)}, {Camera, QColor(0x60, 0x68, 0x74)},
                 {Dot, QColor(0x60, 0x68, 0x74)},   {Wave, QColor(0x60, 0x68, 0x74)}};
  // black is the list's transparent colour; the list's rows are white
  return Keyed(128, 16, Qt::black, Qt::white, [&](QPainter& p) {
    // Each cell is 16 pixels wide with a 14 pixel glyph and a margin of one pixel: image 3 starts
    // at x = 48 and its glyph box spans 49 to 63.
    for (int i = 0; i < 8; ++i) images[i].glyph(p, QRectF(i * 16 + 1, 1, 14, 14), images[i].colour);
  });
}

QImage GpsIndicator(bool on) {
  return Opaque(36, 24, kHeader, [&](QPainter& p) {
    QColor ink = on ? kGood : kGlyphDisabled;
    p.setPen(QPen(ink, 1));
    // When off, the face has the header's own colour, so only the grey outline and letters show.
    p.setBrush(on ? QColor(0x12, 0x33, 0x26) : kHeader);
    p.drawRoundedRect(QRectF(1.5, 3.5, 33, 17), 4, 4);
    Word(p, QRectF(4, 6, 28, 12), ink, "GPS");
  });
}

QImage Heading(int sector) {  // sector 0 ... 7 clockwise from north; -1: no fix
  return Opaque(27, 27, kHeader, [&](QPainter& p) {
    p.setPen(QPen(kFaceBorder, 1.2));
    p.setBrush(kFace);
    p.drawEllipse(QRectF(1.5, 1.5, 24, 24));
    // The origin moves to the centre of the 27 pixel picture, so the dash and the arrow are given
    // around (0, 0) and the rotation turns about the dial's middle.
    p.translate(13.5, 13.5);
    if (sector < 0) {
      p.setPen(QPen(kGlyphDisabled, 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(-5, 0), QPointF(5, 0));
      // Leaves only the drawing function; Opaque still returns the dial with its dash.
      return;
    }
    // The y axis points down, so a positive angle turns clockwise. Sector 2 turns by 90 degrees
    // and takes the tip from (0, -9.5) to (9.5, 0), which is east.
    p.rotate(sector * 45.0);
    QPainterPath arrow;
    arrow.moveTo(0, -9.5);
    arrow.lineTo(6, 7);
    arrow.lineTo(0, 3.5);
    arrow.lineTo(-6, 7);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent.lighter(115));
    p.drawPath(arrow);
  });
}

QImage OfflineMap() {
  return Opaque(290, 290, kBody, [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x24, 0x2b));
    p.drawRoundedRect(QRectF(0.5, 0.5, 289, 289), 6, 6);
    p.setPen(QPen(QColor(0x27, 0x2d, 0x35), 1));
    // The side of 290 is ten steps of 29, so the lines run from 29 to 261, nine each way, and none
    // falls on the border.
    for (int i = 29; i < 290; i += 29) {
      p.drawLine(i, 4, i, 286);
      p.drawLine(4, i, 286, i);
    }
    p.setPen(QPen(QColor(0x33, 0x3a, 0x45), 7, Qt::SolidLine, Qt::RoundCap));
    QPainterPath road;
    road.moveTo(20, 250);
    road.cubicTo(90, 200, 120, 120, 270, 60);
    p.drawPath(road);
    p.drawLine(60, 20, 150, 270);
    Pin(p, QRectF(115, 95, 60, 60), kGlyphDisabled);
    p.setPen(QPen(kGlyphDisabled, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(112, 92), QPointF(178, 158));
    p.setPen(QPen(kOutline, 1));
    // Without this a brush still set would fill the rectangle and hide the whole map. The border
    // comes last so that it lies over the ends of everything else.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, 289, 289), 6, 6);
  });
}

QImage GraphScale(bool small) {
  return Opaque(200, 44, QColor(0x15, 0x18, 0x1d), [&](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kHeader);
    p.drawRect(0, 0, 20, 44);
    p.setPen(QPen(kSeparator, 1));
    // The middle line at 22 is left out here because it is drawn below in a stronger colour.
    for (int y : small ? std::vector<int>{8, 15, 29, 36} : std::vector<int>{8, 36}) p.drawLine(20, y, 200, y);
    p.setPen(QPen(kTrack, 1));
    p.drawLine(20, 22, 200, 22);
    p.drawLine(19, 4, 19, 40);
    // The small scale ticks at 8, 15, 22, 29 and 36, the other at 8, 22 and 36. These steps must
    // match the grid lines above, so change both together.
    for (int y = 8; y <= 36; y += small ? 7 : 14) p.drawLine(15, y, 19, y);
  });
}

QImage GraphMark(bool emergency) {
  // Must differ from every colour drawn here and from the matte, or parts of the mark would turn
  // transparent.
  const QColor key(0x14, 0x14, 0x28);  // COLORREF 0x281414
  return Keyed(11, 11, key, QColor(0x15, 0x18, 0x1d), [&](QPainter& p) {
    p.setPen(Qt::NoPen);
    if (emergency) {
      p.setBrush(kDanger);
      QPolygonF oct;
      for (int i = 0; i < 8; ++i) {
        // The half step of 22.5 degrees gives the octagon flat sides at the top, bottom, left and
        // right. The first corner is at about (10.1, 7.4), and the radius of 5 keeps all eight
        // inside the 11 pixels.
        double a = (i * 45 + 22.5) * M_PI / 180;
        oct << QPointF(5.5 + 5 * std::cos(a), 5.5 + 5 * std::sin(a));
      }
      p.drawPolygon(oct);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(3, 4.8, 5, 1.6));
    } else {
      p.setBrush(kTeal);
      p.drawPolygon(QPolygonF({QPointF(5.5, 0.5), QPointF(10.5, 5.5), QPointF(5.5, 10.5), QPointF(0.5, 5.5)}));
    }
  });
}

// Starts from a transparent image instead of using Keyed, since a PNG can carry the soft edge as
// alpha. inner may be null, which leaves the white disc empty.
QImage MapMark(const QColor& colour, Glyph inner) {
  QImage img(32, 32, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  Pin(p, QRectF(2, 0, 28, 32), QColor(0, 0, 0, 70));  // a soft edge that reads on light map tiles
  // One unit smaller on each side than the pin before it, so the translucent black shows as a thin
  // rim. The order matters: drawn later, the dark pin would tint the colour.
  Pin(p, QRectF(3, 1, 26, 30), colour);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(16, 11.5), 7.5, 7.5);
  // The glyph box has the disc's centre: 11 + 5 = 16 and 6.5 + 5 = 11.5.
  if (inner) inner(p, QRectF(11, 6.5, 10, 10), colour.darker(120));
  return img;
}

// The shadow under every map mark: the pin's foot cast to the right, as 49 x 32 map marks' shadows are.
QImage MarkShadow() {
  QImage img(49, 32, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  QRadialGradient g(QPointF(24, 26), 22);
  g.setColorAt(0, QColor(0, 0, 0, 90));
  g.setColorAt(1, QColor(0, 0, 0, 0));
  p.setBrush(g);
  p.translate(16, 32);
  // Points above the foot have a negative y, so a shear of -1 moves each one right by its height:
  // y = -18 shifts by 18, while y = 0 stays in place.
  p.shear(-1.0, 0);
  p.drawEllipse(QRectF(-4, -18, 26, 18));
  return img;
}

QImage ProgramIcon(int size) {
  QImage img(size, size, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // All coordinates below are on a 64 x 64 grid. At size 32 the factor would be 0.5, and pens and
  // radii would shrink along with the shapes.
  p.scale(size / 64.0, size / 64.0);
  QLinearGradient g(0, 0, 0, 64);
  g.setColorAt(0, QColor(0x2b, 0x31, 0x3b));
  g.setColorAt(1, QColor(0x12, 0x15, 0x1a));
  p.setPen(QPen(QColor(0x3c, 0x43, 0x4f), 1.5));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(2, 2, 60, 60), 13, 13);
  QPainterPath road;  // a road running away under the lens
  road.moveTo(14, 58);
  road.lineTo(28, 38);
  road.lineTo(36, 38);
  road.lineTo(50, 58);
  road.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x3a, 0x40, 0x4a));
  p.drawPath(road);
  p.setBrush(kWarn);
  p.drawRect(QRectF(31, 44, 2, 5));
  p.drawRect(QRectF(30.5, 52, 3, 5));
  p.setBrush(kAccent);
  // The lens reaches down to y = 40 and the road starts at 38, so it must be drawn after the road
  // to cover the road's far end.
  p.drawEllipse(QPointF(32, 25), 15, 15);
  p.setBrush(QColor(0x10, 0x22, 0x3d));
  p.drawEllipse(QPointF(32, 25), 9.5, 9.5);
  p.setBrush(QColor(0x8f, 0xc3, 0xff));
  p.drawEllipse(QPointF(28.5, 21.5), 3, 3);
  p.setBrush(kDanger);
  p.drawEllipse(QPointF(51, 12), 4.5, 4.5);
  return img;
}

QImage VolumeIcon() {
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  Speaker(p, QRectF(1, 1, 14, 14), kGlyph);
  return img;
}

// The corners outside the rounded panel stay in the grey key colour, while the panel's edge is
// blended over the header colour.
QImage Splash() {
  const QColor key(0x80, 0x80, 0x80);
  return Keyed(320, 160, key, kHeader, [&](QPainter& p) {
    p.setPen(QPen(kAccent, 1.5));
    p.setBrush(kBody);
    p.drawRoundedRect(QRectF(1, 1, 318, 158), 14, 14);
    // The target is 64 x 64 as well, so the icon is copied without rescaling; 48 + 32 = 80 puts it
    // at half the height.
    p.drawImage(QRectF(28, 48, 64, 64), ProgramIcon(64));
    Word(p, QRectF(104, 58, 196, 40), kGlyphHover, "KRBViewer");
  });
}

QImage VideoPicture() {
  return Opaque(160, 120, kBody, [](QPainter& p) { Film(p, QRectF(55, 35, 50, 50), kFaceBorder); });
}

// Each look starts as a copy of the body or header look and changes one field, so a change in
// BodyButton or HeaderButton reaches all its variants. An entry's size must agree with the one its
// draw function uses; only Button derives the width itself.
std::vector<Art> Everything() {
  ButtonLook body = BodyButton(), header = HeaderButton();
  ButtonLook close = header;
  close.hoverFace = kDanger.darker(135);
  ButtonLook on = body;
  on.restGlyph = kAccentLight;
  ButtonLook words = header;
  words.glyphScale = 0.62;
  ButtonLook screens = header;
  screens.wideGlyph = true;
  ButtonLook tall = body;
  tall.wideGlyph = true;
  std::vector<Art> all = {
      {Kind::Bitmap, 148, "background", 800, 600, 24, Background},
      // the transport and command buttons, 32 x 32 cells
      Button(149, "stop", 32, 32, 32, body, Stop),
      Button(152, "pause", 32, 32, 32, body, Pause),
      Button(153, "play", 32, 32, 32, body, Play),
      Button(154, "save", 32, 32, 32, body, Save),
      Button(159, "fast-forward", 32, 32, 32, body, FastForward),
      Button(160, "rewind", 32, 32, 32, body, Rewind),
      Button(161, "toolbox", 32, 32, 32, body, Gear),
      Button(162, "open", 32, 32, 32, body, Folder),
      Button(189, "delete", 32, 32, 32, body, Trash),
      Button(1005, "snapshot", 32, 32, 32, body, Camera),
      Button(204, "repair", 32, 32, 32, body, Wrench),
      Button(225, "previous", 32, 32, 32, body, PrevTrack),
      Button(226, "next", 32, 32, 32, body, NextTrack),
      Button(246, "kml", 32, 32, 32, body, Route),
      Button(256, "rotate", 32, 32, 32, body, Rotate),
      Button(292, "slow", 32, 32, 32, body, Slow),
      Button(293, "frame-back", 32, 32, 32, body, FrameBack),
      Button(304, "csv", 32, 32, 32, body, Table),
      // the title buttons
      Button(151, "exit", 46, 18, 24, close, Close),
      Button(155, "minimise", 26, 18, 24, header, Minimise),
      Button(280, "view-large", 26, 18, 24, header, Expand),
      Button(281, "view-small", 26, 18, 24, header, Shrink),
      // the channel layouts, the side-window switches and the smaller run-time buttons
      Button(177, "layout-channel2", 26, 17, 24, screens, ScreenTwo),
      Button(178, "layout-channel1", 26, 17, 24, screens, ScreenOne),
      Button(179, "layout-both", 26, 17, 24, screens, ScreenBoth),
      Button(195, "map-switch", 17, 17, 24, header, Pin),
      Button(196, "graph-switch", 24, 24, 24, body, Wave),
      Button(198, "unlock", 24, 24, 24, body, OpenPadlock),
      Button(257, "repeat-off", 24, 24, 24, body, Repeat),
      Button(258, "repeat-on", 24, 24, 24, on, Repeat),
      Button(202, "unit-mph", 30, 14, 24, words, WordGlyph("mph")),
      Button(203, "unit-kmh", 30, 14, 24, words, WordGlyph("km/h")),
      Button(224, "layout-item", 13, 24, 24, tall, Chevrons),
      // sliders: position track and thumb, volume wedge and knob
      {Kind::Bitmap, 341, "position-track", 640, 11, 24, [] { return Track(640, false); }},
      {Kind::Bitmap, 344, "position-track-active", 640, 11, 24, [] { return Track(640, true); }},
      {Kind::Bitmap, 343, "position-track-wide", 1280, 11, 24, [] { return Track(1280, false); }},
      {Kind::Bitmap, 346, "position-track-wide-active", 1280, 11, 24, [] { return Track(1280, true); }},
      {Kind::Bitmap, 347, "position-thumb", 23, 11, 24, [] { return PositionThumb(false); }},
      {Kind::Bitmap, 348, "position-thumb-active", 23, 11, 24, [] { return PositionThumb(true); }},
      {Kind::Bitmap, 190, "volume-track", 74, 13, 24, [] { return VolumeTrack(false); }},
      {Kind::Bitmap, 191, "volume-track-active", 74, 13, 24, [] { return VolumeTrack(true); }},
      {Kind::Bitmap, 192, "volume-thumb", 13, 13, 24, [] { return VolumeThumb(false); }},
      {Kind::Bitmap, 194, "volume-thumb-active", 13, 13, 24, [] { return VolumeThumb(true); }},
      // pictures of the main window and its side windows
      {Kind::Bitmap, 165, "list-images", 128, 16, 24, ListImages},
      {Kind::Bitmap, 200, "gps-off", 36, 24, 24, [] { return GpsIndicator(false); }},
      {Kind::Bitmap, 201, "gps-on", 36, 24, 24, [] { return GpsIndicator(true); }},
      {Kind::Bitmap, 247, "heading-none", 27, 27, 24, [] { return Heading(-1); }},
      {Kind::Bitmap, 275, "map-offline", 290, 290, 24, OfflineMap},
      {Kind::Bitmap, 199, "video-picture", 160, 120, 24, VideoPicture},
      {Kind::Bitmap, 205, "splash", 320, 160, 24, Splash},
      {Kind::Bitmap, 223, "graph-scale", 200, 44, 24, [] { return GraphScale(false); }},
      {Kind::Bitmap, 277, "graph-scale-small", 200, 44, 24, [] { return GraphScale(true); }},
      {Kind::Bitmap, 295, "graph-mark-assist", 11, 11, 24, [] { return GraphMark(false); }},
      {Kind::Bitmap, 306, "graph-mark-emergency", 11, 11, 24, [] { return GraphMark(true); }},
      {Kind::Icon, 133, "program", 64, 64, 0, [] { return ProgramIcon(64); }},
      {Kind::Icon, 191, "volume", 16, 16, 0, VolumeIcon},
      {Kind::Png, 298, "mark-assist-acceleration", 32, 32, 0, [] { return MapMark(kGood, nullptr); }},
      {Kind::Png, 299, "mark-assist-braking", 32, 32, 0, [] { return MapMark(kViolet, nullptr); }},
      {Kind::Png, 300, "mark-gsensor", 32, 32, 0, [] { return MapMark(kWarn, Wave); }},
      {Kind::Png, 301, "mark-assist-steering", 32, 32, 0, [] { return MapMark(kTeal, nullptr); }},
      {Kind::Png, 302, "mark-manual-lock", 32, 32, 0, [] { return MapMark(kAccent, Padlock); }},
      {Kind::Png, 303, "mark-shadow", 49, 32, 0, MarkShadow},
      {Kind::Png, 305, "mark-emergency", 32, 32, 0, [] { return MapMark(kDanger, Stop); }},
  };
  for (int sector = 0; sector < 8; ++sector) {
    static const char* names[8] = {"heading-n", "heading-ne", "heading-e", "heading-se",
                                   "heading-s", "heading-sw", "heading-w", "heading-nw"};
    // The ids run from 248 to 255 clockwise from north, so sector 2 is 250, "heading-e", and the
    // picture without a direction has the id just before them. sector is captured by value because
    // draw runs after the loop has ended.
    all.push_back({Kind::Bitmap, 248 + sector, names[sector], 27, 27, 24, [sector] { return Heading(sector); }});
  }
  return all;
}

// The folder part of the alias keeps equal ids apart: bitmap/191 and icon/191 are different
// resources.
const char* KindFolder(Kind k) { return k == Kind::Bitmap ? "bitmap" : k == Kind::Icon ? "icon" : "png"; }

}  // namespace

int main(int argc, char** argv) {
  // Must come before the application object, which loads the platform plugin when it is
  // constructed. The offscreen plugin lets the tool run without a display; a value already set in
  // the environment is kept.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  // Checked after the application object is made, because Qt removes the options it recognises
  // from argc and argv. Status 2 means a bad call or folder, 1 a picture or file that failed.
  if (argc != 2) {
    std::fprintf(stderr, "usage: skinart FOLDER\n");
    return 2;
  }
  QDir out(QString::fromLocal8Bit(argv[1]));
  // Creates missing parent folders too, and also succeeds if the folder already exists.
  if (!out.mkpath(".")) {
    std::fprintf(stderr, "skinart: cannot make the folder %s\n", argv[1]);
    return 2;
  }
  QString qrc = "<!DOCTYPE RCC>\n<!-- written by tools/skinart: the skin's pictures by resource id -->\n"
                "<RCC version=\"1.0\">\n<qresource prefix=\"/skin\">\n";
  int written = 0;
  for (const Art& art : Everything()) {
    QImage image = art.draw();
    // Catches a table entry that disagrees with its drawing code. Files written before this point
    // stay in the folder.
    if (image.width() != art.width || image.height() != art.height) {
      std::fprintf(stderr, "skinart: %s is %dx%d, not %dx%d\n", art.name, image.width(), image.height(),
                   art.width, art.height);
      return 1;
    }
    // Gives names such as 149-stop.bmp or 133-program.png; icons are stored as PNG too.
    QString file = QString("%1-%2.%3").arg(art.id).arg(art.name).arg(art.kind == Kind::Bitmap ? "bmp" : "png");
    bool ok = art.kind == Kind::Bitmap ? WriteBmp(image, art.bitsPerPixel, out.filePath(file))
                                       : image.save(out.filePath(file), "PNG");
    if (!ok) {
      std::fprintf(stderr, "skinart: cannot write %s\n", qPrintable(out.filePath(file)));
      return 1;
    }
    // With the prefix, the stop button becomes :/skin/bitmap/149. The file name has no folder, so
    // the pictures must stay beside skin.qrc.
    qrc += QString("  <file alias=\"%1/%2\">%3</file>\n").arg(KindFolder(art.kind)).arg(art.id).arg(file);
    ++written;
  }
  qrc += "</qresource>\n</RCC>\n";
  QFile f(out.filePath("skin.qrc"));
  if (!f.open(QIODevice::WriteOnly) || f.write(qrc.toUtf8()) < 0) {
    std::fprintf(stderr, "skinart: cannot write skin.qrc\n");
    return 1;
  }
  std::printf("{\"folder\": \"%s\", \"written\": %d}\n", argv[1], written);
  return 0;
}
