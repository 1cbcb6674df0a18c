/*
 * Draws a two-coloured progress bar with text across it. Fraction turns position and range into a
 * share, from which both FilledWidth and paintEvent derive the split. SetPos compares the new
 * filled width with lastFilled_ to decide whether to repaint.
 */
#include "controls/misc/CTextProgressCtrl.h"

#include <QPainter>
#include <cmath>

#include "controls/slider/CMemDC.h"

namespace controls {
namespace {

QColor Colour(platform::COLORREF c) { return QColor(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c)); }

}  // namespace

CTextProgressCtrl::CTextProgressCtrl(QWidget* parent) : QWidget(parent) {}

void CTextProgressCtrl::SetRange(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
}

// The share is not clamped: in a range of 0 to 100, position 25 gives 0.25 and position 150 gives
// 1.5.
double CTextProgressCtrl::Fraction() const {
  // a range without width fills nothing instead of dividing by zero
  return upper_ == lower_ ? 0.0 : double(pos_ - lower_) / double(upper_ - lower_);
}

int CTextProgressCtrl::FilledWidth() const { return int(std::trunc(width() * Fraction())); }

int CTextProgressCtrl::SetPos(int position) {
  int previous = pos_;
  pos_ = position;
  int filled = FilledWidth();
  if (filled != lastFilled_) {
    lastFilled_ = filled;
    // repaint() draws before it returns, so progress shows even while the caller keeps the UI
    // thread busy.
    repaint();
  }
  return previous;
}

void CTextProgressCtrl::SetWindowText(const QString& text) {
  if (text == caption_) return;
  caption_ = text;
  update();
}

void CTextProgressCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // No fill of 0 or more equals -1, so the next SetPos within the range repaints at the new size.
  lastFilled_ = -1;
}

void CTextProgressCtrl::paintEvent(QPaintEvent*) {
  QPainter target(this);
  if (lower_ >= upper_) return;
  Foo::CMemDC memory(target, rect(), false, Colour(background_));
  QPainter& p = memory.Painter();
  double f = Fraction();
  int split = rect().left() + int(std::trunc(width() * f));
  QRect filled(rect().left(), rect().top(), split - rect().left(), height());
  // QRect::right() is left + width - 1, hence the + 1. At width 200 and share 0.25 the split is
  // 50: the filled part covers 0 to 49 and the empty part the other 150 pixels.
  QRect empty(split, rect().top(), rect().right() + 1 - split, height());
  p.fillRect(filled, Colour(bar_));
  p.fillRect(empty, Colour(background_));
  if (!showText_) return;
  QString text = caption_.isEmpty() ? QString("%1%").arg(int(std::trunc(f * 100.0))) : caption_;
  p.save();
  // The same text is drawn twice in the same place, clipped to one part each time, so a letter
  // crossing the split changes colour there.
  p.setClipRect(filled);
  p.setPen(Colour(barText_));
  p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text);
  p.setClipRect(empty);
  p.setPen(Colour(text_));
  p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text);
  p.restore();
}

}  // namespace controls
