#include "viewer/layout/CObjLayout.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {
namespace {

// Without the grid the view sits in the window's corner under the title.
constexpr int kCornerXWithoutGrid = 1;
constexpr int kCornerYWithoutGrid = 30;
// View mode 0: the large view's corner.
constexpr int kLargeViewX = 4;
constexpr int kLargeViewY = 30;

}  // namespace

void CiView::CalcRect() {
  const int mode = layout_->ViewMode();
  const ViewSize size = kViewSizes[size_t(mode >= 0 && mode <= 2 ? mode : 2)];
  const int width = size.width - owner_->m_nCutX;
  int height = size.height - owner_->m_nCutY;
  if (mode == 0) {
    // the slider overlaps the view's bottom (a window cut to the screen): the view gives way; only a
    // slider placed for this mode counts, the one of the mode before lies elsewhere
    const CRect& slider = layout_->slider.rect;
    if (layout_->sliderMode == 0 && slider.top < rect.bottom) height -= rect.bottom - slider.top;
    rect = RectOf(kLargeViewX, kLargeViewY, width, height);
    return;
  }
  const UiSetRecord& record = layout_->record();
  int x = kCornerXWithoutGrid, y = kCornerYWithoutGrid;
  if (layout_->grid.IsEnabled()) {
    x = record.video.x + (mode == 2 ? 1 : 0);
    y = record.video.y;
  }
  rect = RectOf(x, y, width, height);
}

}  // namespace viewer
