#include "viewer/layout/CObjLayout.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {
namespace {

// What the body adds around the view and the rows under it.
constexpr int kLargeExtraWidth = 9;
constexpr int kLargeExtraHeight = 73;
constexpr int kGridRowsExtraWidth = 212;  // view mode 1: the map beside the larger view
constexpr int kBelowGrid = 56;
constexpr int kBelowView = 48;
constexpr int kWideBodyWidth = 936;
constexpr int kGridTopOffset = 78;
// The body is kept on screens of these widths only.
constexpr int kClampMinScreen = 641;
constexpr int kClampMaxScreen = 1999;
// The title strip counted below the body when it is kept on the screen.
constexpr int kBottomAllowance = 32;

}  // namespace

void CiBody::CalcRect() {
  const int mode = layout_->ViewMode();
  const UiSetRecord& record = layout_->record();
  const CRect& view = layout_->view.rect;
  CRect& grid = layout_->grid.rect;
  const int sliderHeight = record.slider.height;
  const bool withGrid = layout_->grid.IsEnabled();
  const QRect main = owner_->geometry();
  int left = main.left(), top = main.top(), width = 0, height = 0;
  auto accelArea = [&] {
    return layout_->gsensor.IsDockedWithArea(owner_->GSensorWindowWidget()) ? record.accel.height : 0;
  };
  if (mode == 0) {
    width = view.Width() + kLargeExtraWidth;
    height = view.Height() + sliderHeight + kLargeExtraHeight;
  } else if (withGrid) {
    width = record.window.width - owner_->m_nCutX + (mode == 1 ? kGridRowsExtraWidth : 0);
    height = grid.bottom + kBelowGrid;
  } else {
    width = mode == 1 ? view.Width() - owner_->m_nCutX + 4 : kWideBodyWidth - owner_->m_nCutX;
    height = view.bottom + sliderHeight + kBelowView + accelArea();
    if (mode == 1) grid.bottom = record.window.height - kViewSizes[2].height + grid.top - kGridTopOffset;
  }
  const int screenWidth = owner_->m_nScreenWidth, screenHeight = owner_->m_nScreenHeight;
  if (screenWidth >= kClampMinScreen && screenWidth <= kClampMaxScreen) {
    const int overRight = left + width - screenWidth;
    if (overRight > 0) left = overRight > left ? 1 : left - overRight;
    const int overBottom = top + height + kBottomAllowance - screenHeight;
    if (overBottom > 0) top = overBottom > top ? 0 : top - overBottom;
  }
  rect = RectOf(left, top, width, height);
}

}  // namespace viewer
