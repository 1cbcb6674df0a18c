#include "viewer/layout/CObjLayout.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {
namespace {

constexpr int kBarHeight = 20;

}  // namespace

// Over the bottom of the view; in view mode 0 across the window.
void CiProgressBar::CalcRect() {
  const CRect& view = layout_->view.rect;
  const int width = layout_->ViewMode() == 0 ? owner_->width() - 2 : view.Width();
  rect = RectOf(view.left, view.bottom - kBarHeight, width, kBarHeight);
}

}  // namespace viewer
