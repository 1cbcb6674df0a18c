#include "viewer/layout/CObjLayout.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {
namespace {

constexpr int kAboveBottom = 48;
// A floating graph's window is its area and its caption.
constexpr int kFloatingCaption = 25;

// A window's rectangle in the main window's client coordinates, whether it floats or is a child.
CRect ClientRectOf(const QWidget* owner, const QWidget* window) {
  const QPoint corner = owner->mapFromGlobal(window->mapToGlobal(QPoint(0, 0)));
  return RectOf(corner.x(), corner.y(), window->width(), window->height());
}

}  // namespace

void CiGSensor::CalcRect() {
  QWidget* window = owner_->GSensorWindowWidget();
  if (!window) return;
  const CRect& view = layout_->view.rect;
  const int sliderHeight = layout_->slider.rect.Height();
  const int previousHeight = rect.Height();
  const int accelHeight = layout_->record().accel.height;
  if (layout_->ViewMode() != 0) {
    if (dockMark_ == 0) {
      rect = RectOf(view.left + 1, view.bottom + sliderHeight, view.Width() - 3, accelHeight);
    } else {
      const CRect own = ClientRectOf(owner_, window);
      rect = RectOf(own.left, own.top, view.Width() - 3, own.Height());
    }
  } else if (dockMark_ == 0) {
    // the window's own left and bottom, as client coordinates of the main window
    rect = RectOf(0, layout_->body.rect.Height() - sliderHeight - previousHeight - kAboveBottom, owner_->width(),
                  accelHeight);
  } else {
    const CRect own = ClientRectOf(owner_, window);
    rect = RectOf(own.left, own.bottom - previousHeight - kAboveBottom, owner_->width(), own.Height());
  }
  window_ = window;
  if (HasSizingFrame(window)) rect.bottom = rect.top + accelHeight + kFloatingCaption;
  if (enabled_ && layout_->ViewMode() != 0) Move();
}

}  // namespace viewer
