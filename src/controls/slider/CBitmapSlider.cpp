/*
 * Turns mouse and key input into a position within a range and draws that position with a channel
 * and a thumb picture. PosToPixel and PixelToPos convert between the position and the thumb's
 * centre, using the track size that MeasureTrack takes from the widget once a picture is loaded.
 * Input handlers go through SetPos, which clamps and repaints, and then post a message to the
 * parent. SetPos itself posts nothing, so a position set by the program is not reported back.
 */
#include "controls/slider/CBitmapSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <cmath>

#include "controls/dialog/Window.h"
#include "controls/skin/SkinResources.h"
#include "controls/slider/CMemDC.h"
#include "engine/ctrl/EngineMessages.h"

namespace controls {
namespace {

// Every pixel of the transparent colour becomes see-through; the colour comes from a pixel of the
// bitmap when asked for.
QImage WithTransparentColour(const QImage& bitmap, platform::COLORREF colour, int x, int y) {
  // The loop below needs four bytes per pixel. The bitmap must not be null, since clamping the
  // sample point needs at least one row and column.
  QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
  QRgb key = colour == CBitmapSlider::kColourFromPixel
                 ? image.pixel(std::clamp(x, 0, image.width() - 1), std::clamp(y, 0, image.height() - 1))
                 : qRgb(platform::GetRValue(colour), platform::GetGValue(colour), platform::GetBValue(colour));
  for (int row = 0; row < image.height(); ++row) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
    for (int col = 0; col < image.width(); ++col)
      if ((line[col] & 0xFFFFFF) == (key & 0xFFFFFF)) line[col] = 0;
  }
  return image;
}

}  // namespace

CBitmapSlider::CBitmapSlider(QWidget* parent)
    : QWidget(parent), target_(std::make_unique<QtMessageTarget>(this, nullptr)) {
  setFocusPolicy(Qt::StrongFocus);
}

CBitmapSlider::~CBitmapSlider() { target_.reset(); }

bool CBitmapSlider::LoadPart(Part& part, unsigned id, unsigned activeId, bool transparent,
                             platform::COLORREF colour, int x, int y) {
  // The part is emptied first and filled only after both pictures have loaded, so a failure never
  // leaves the old picture or half of a new one.
  part = Part();
  if (id == 0) return true;
  QImage normal = LoadBitmapResource(id);
  if (normal.isNull()) return false;
  QImage active;
  if (activeId) {
    active = LoadBitmapResource(activeId);
    if (active.isNull()) return false;
  }
  if (transparent) {
    normal = WithTransparentColour(normal, colour, x, y);
    if (!active.isNull()) active = WithTransparentColour(active, colour, x, y);
  }
  part.normal = normal;
  part.active = active;
  part.transparent = transparent;
  part.loaded = true;
  return true;
}

bool CBitmapSlider::SetChannelBitmaps(unsigned id, unsigned activeId, bool transparent,
                                      platform::COLORREF colour, int x, int y) {
  bool ok = LoadPart(channel_, id, activeId, transparent, colour, x, y);
  // The track is as long as the slider itself: a channel picture wider than the slider (the wide one
  // serves every view mode) is cut at the slider's end, never measured as track.
  if (channel_.loaded) MeasureTrack();
  update();
  return ok;
}

bool CBitmapSlider::SetThumbBitmaps(unsigned id, unsigned activeId, bool transparent, platform::COLORREF colour,
                                    int x, int y) {
  bool ok = LoadPart(thumb_, id, activeId, transparent, colour, x, y);
  // Without a thumb the width is 0, and the conversions then use the full track.
  thumbWidth_ = thumb_.loaded ? thumb_.normal.width() : 0;
  thumbHeight_ = thumb_.loaded ? thumb_.normal.height() : 0;
  if (thumb_.loaded && !channel_.loaded) MeasureTrack();
  update();
  return ok;
}

void CBitmapSlider::MeasureTrack() {
  rect_ = rect();
  width_ = rect_.width();
  height_ = rect_.height();
}

void CBitmapSlider::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // the layout places and sizes the slider after giving it its pictures
  if (channel_.loaded || thumb_.loaded) MeasureTrack();
}

// The position is not clamped to the new range here; the next SetPos does that.
void CBitmapSlider::SetRange(int minimum, int maximum, bool redraw) {
  min_ = minimum;
  max_ = maximum;
  if (redraw) update();
}

int CBitmapSlider::SetPos(int position) {
  if (position > max_) position = max_;
  // The minimum is tested last, so it wins when the maximum lies below it: with a range of 0 to -1
  // the position becomes 0.
  if (position < min_) position = min_;
  pos_ = position;
  update();
  return PosToPixel(pos_);
}

int CBitmapSlider::SetPageSize(int page) {
  int previous = page_;
  page_ = page;
  return previous;
}

void CBitmapSlider::Enable(bool enable) {
  enabled_ = enable;
  // A drag cut short here posts no WM_SLIDER_UP, and the release handler ignores the button while
  // the slider is disabled.
  if (!enabled_ && dragging_) {
    dragging_ = false;
    releaseMouse();
  }
  update();
}

void CBitmapSlider::EnableFocusRect(bool draw, bool redraw) {
  drawFocusRect_ = draw;
  if (redraw) update();
}

// Gives the thumb's centre, not its left edge. With width 210, a 10 pixel thumb and no margins the
// track is 200, so position 25 of 0 to 100 gives 5 + 50 = 55.
int CBitmapSlider::PosToPixel(int position) const {
  int track = width_ - marginRight_ - thumbWidth_ - marginLeft_;
  // a range whose maximum equals its minimum leaves the thumb at the start instead of dividing by zero
  double fraction = max_ == min_ ? 0.0 : double(position - min_) / double(max_ - min_);
  return thumbWidth_ / 2 + marginLeft_ + int(std::trunc(fraction * track));
}

int CBitmapSlider::PixelToPos(int pixel) const {
  int track = width_ - marginRight_ - marginLeft_ - thumbWidth_;
  if (track == 0) return min_;  // no room to move in: every pixel is the minimum
  // Undoes PosToPixel and drops the fraction: with a track of 200 and a 10 pixel thumb, pixels 55
  // and 56 both give 25 of 0 to 100. The result is not clamped; SetPos does that.
  double fraction = double(pixel - thumbWidth_ / 2 - marginLeft_) / double(track);
  return int(std::trunc(fraction * double(max_ - min_) + min_));
}

void CBitmapSlider::Post(uint32_t message) const {
  platform::PostMessage(ParentTarget(this), message, uintptr_t(GetDlgCtrlID(this)), pos_);
}

void CBitmapSlider::mousePressEvent(QMouseEvent* event) {
  if (!enabled_ || event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  dragging_ = true;
  int d = event->position().toPoint().x() - PosToPixel(pos_);
  int half = thumbWidth_ / 2;
  // With the thumb's centre at 55 and half its width 5, a click at 58 keeps an offset of 3 and
  // moves nothing, while a click at 120 has offset 0 and makes the thumb jump there.
  mouseOffset_ = std::abs(d) <= half ? d : 0;  // a click on the thumb keeps its grab point
  // Posted before the move below, so it carries the position from before the click.
  Post(WM_SLIDER_DOWN);
  mouseMoveEvent(event);
  update();
}

void CBitmapSlider::mouseMoveEvent(QMouseEvent* event) {
  if (!enabled_ || !dragging_) return;
  int pixel = event->position().toPoint().x() - mouseOffset_;
  pixel = std::max(pixel, marginLeft_ + thumbWidth_ / 2);
  pixel = std::min(pixel, width_ - marginRight_ - thumbWidth_ / 2);
  // Pixels are compared, not positions. Where several pixels share one position, a move can post
  // WM_SLIDER_DRAG again with the same value.
  if (pixel != PosToPixel(pos_)) {
    SetPos(PixelToPos(pixel));
    Post(WM_SLIDER_DRAG);
  }
}

void CBitmapSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (!enabled_ || event->button() != Qt::LeftButton) return;
  dragging_ = false;
  update();
  Post(WM_SLIDER_UP);
}

void CBitmapSlider::keyPressEvent(QKeyEvent* event) {
  if (!enabled_) return;
  int position;
  switch (event->key()) {
    case Qt::Key_PageUp: position = pos_ - page_; break;
    case Qt::Key_PageDown: position = pos_ + page_; break;
    case Qt::Key_End: position = max_; break;
    case Qt::Key_Home: position = min_; break;
    case Qt::Key_Left:
    case Qt::Key_Up: position = pos_ - 1; break;
    case Qt::Key_Right:
    case Qt::Key_Down: position = pos_ + 1; break;
    default: return QWidget::keyPressEvent(event);
  }
  // SetPos clamps the step: page down from 90 with a page of 20 stops at 100 in a range up to 100.
  // The message follows even when the position did not change.
  SetPos(position);
  Post(WM_SLIDER_UP);
}

void CBitmapSlider::focusInEvent(QFocusEvent* event) {
  hasFocus_ = true;
  update();
  QWidget::focusInEvent(event);
}

void CBitmapSlider::focusOutEvent(QFocusEvent* event) {
  hasFocus_ = false;
  update();
  QWidget::focusOutEvent(event);
}

void CBitmapSlider::paintEvent(QPaintEvent*) {
  QPainter target(this);
  // Declared after the target painter and so destroyed before it, which lets the buffer be copied
  // while that painter is still active.
  Foo::CMemDC memory(target, rect_.isEmpty() ? rect() : rect_, channel_.transparent || !channel_.loaded,
                     palette().color(QPalette::Window));
  QPainter& p = memory.Painter();
  if (channel_.loaded) {
    if (!channel_.active.isNull()) {
      // The channel changes picture under the thumb's centre: at 55 in a width of 210, the active
      // one covers columns 0 to 54 and the normal one 55 to 209.
      int split = PosToPixel(pos_);
      p.drawImage(QPoint(split, 0), channel_.normal, QRect(split, 0, width_ - split, height_));
      p.drawImage(QPoint(0, 0), channel_.active, QRect(0, 0, split, height_));
    } else {
      p.drawImage(QPoint(0, 0), channel_.normal);
    }
  }
  if (thumb_.loaded) {
    const QImage& picture = dragging_ && !thumb_.active.isNull() ? thumb_.active : thumb_.normal;
    p.drawImage(QPoint(PosToPixel(pos_) - thumbWidth_ / 2, marginTop_), picture);
  }
  if (drawFocusRect_ && hasFocus_ && enabled_) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect_.isEmpty() ? rect() : rect_;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
  }
}

}  // namespace controls
