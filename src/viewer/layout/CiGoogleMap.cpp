#include "viewer/layout/CObjLayout.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {
namespace {

// View mode 0: the map floats in the window's lower right part.
constexpr int kLargeFromRight = 300;
constexpr int kLargeTop = 400;
constexpr int kLargeWidth = 290;
constexpr int kLargeHeight = 310;
// Modes 1 and 2 with the grid: a square beside the view up to this right edge.
constexpr int kGridRight = 928;

}  // namespace

// The map's place is computed also while no map window exists (the rest of the layout leans on it);
// only an existing window is moved there.
void CiGoogleMap::CalcRect() {
  if (!owner_ || !enabled_ || dockMark_ != 0) return;
  QWidget* window = owner_->MapWindowWidget();
  const CRect& view = layout_->view.rect;
  if (layout_->ViewMode() == 0) {
    // in client coordinates: the body's right edge is the window's width from its own left
    rect = RectOf(layout_->body.rect.Width() - kLargeFromRight, kLargeTop, kLargeWidth, kLargeHeight);
  } else {
    const int side = layout_->grid.IsEnabled() ? kGridRight - layout_->record().video.x - kBaseViewWidth
                                               : layout_->body.rect.Width() - view.right - 2;
    rect = RectOf(view.right, view.top, side, side);
  }
  if (window) SetWindowAndMove(window);
}

}  // namespace viewer
