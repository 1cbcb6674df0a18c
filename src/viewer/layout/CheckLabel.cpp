/*
 * Invalidates and draws a text label within its parent's own painting.
 */
#include "viewer/layout/CheckLabel.h"

#include <QPainter>

namespace viewer {

void CheckLabel::SetCheck(bool checked) {
  if (parent_) parent_->update(rect_.left, rect_.top, rect_.Width(), rect_.Height());
  checked_ = checked;
}

void CheckLabel::Paint(QPainter& painter) const {
  if (!checked_) return;
  painter.setPen(QColor(platform::GetRValue(colour_), platform::GetGValue(colour_), platform::GetBValue(colour_)));
  // drawText takes the baseline, so the ascent is added to start at rect_.top.
  painter.drawText(rect_.left, rect_.top + painter.fontMetrics().ascent(), QString::fromStdString(text_));
}

}  // namespace viewer
