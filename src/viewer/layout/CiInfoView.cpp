/*
 * Places the information view in the map's column and hides it in view mode 0. It reads the
 * rectangles of the map, slider, view and graph items, so these must be laid out first.
 */
#include "controls/static/CInfoView.h"
#include "viewer/layout/CObjLayout.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {
namespace {

constexpr int kFloatingCaption = 25;

}  // namespace

void CiInfoView::CalcRect() {
  if (layout_->ViewMode() == 0) {
    ShowWindow(false);
    return;
  }
  const CRect& map = layout_->map.rect;
  const int sliderHeight = layout_->slider.rect.Height();
  const int viewHeight = layout_->view.rect.Height();
  int top = map.top, height = sliderHeight + viewHeight;
  if (owner_->MapWindowWidget() && owner_->MapPanelOn()) {
    top = map.bottom;
    height = sliderHeight + viewHeight - map.Height();
  }
  if (QWidget* graph = owner_->GSensorWindowWidget()) {
    height += layout_->gsensor.rect.Height();
    // For a framed graph the sum so far is replaced: 64 + 25 = 89 with the record's default
    // height.
    if (HasSizingFrame(graph)) height = layout_->record().accel.height + kFloatingCaption;
  }
  rect = RectOf(map.left, top, map.Width(), height);
  ShowWindow(true);
  if (window_.isNull()) return;
  window_->setUpdatesEnabled(false);
  Move();
  window_->setUpdatesEnabled(true);
  window_->update();
}

}  // namespace viewer
