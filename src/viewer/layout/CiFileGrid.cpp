#include <QStyle>
#include <numeric>

#include "controls/list/CColorListCtrl.h"
#include "viewer/grid/CGridCtrl.h"
#include "viewer/layout/CObjLayout.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {
namespace {

// What the list's columns leave of the grid's width besides the scroll bar.
constexpr int kListSpreadMargin = 5;

}  // namespace

void CiFileGrid::CalcRect() {
  if (layout_->ViewMode() == 0) {
    ShowWindow(false);
    return;
  }
  ShowWindow(true);
  if (!owner_->m_bGridVertical) {
    owner_->m_bGridVertical = true;
    if (!owner_->State().m_table.empty()) owner_->SetGridDate();
  }
  const CRect& view = layout_->view.rect;
  const int accelHeight = layout_->gsensor.rect.Height();
  int top = view.bottom + accelHeight;
  if (layout_->record().positionSlider == 1) top += layout_->slider.rect.Height();
  // The single-precision scale times the base width, in double precision as the arithmetic of the
  // original's promotion: 0.35f * 640 gives 223 this way (in float it would round to 224).
  const int height = int(double(scale) * kBaseViewWidth) - accelHeight;
  rect = RectOf(view.left, top, view.Width() + layout_->map.rect.Width(), height);

  const int minimumSum = std::accumulate(kListMinimumWidths.begin(), kListMinimumWidths.end(), 0);
  const QStyle* style = owner_->FileList() ? owner_->FileList()->style() : nullptr;
  const int scrollArrow = style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
  const int spread = (rect.Width() - minimumSum - scrollArrow - kListSpreadMargin) / 5;
  for (size_t c = 0; c < kListMinimumWidths.size(); ++c) layout_->listWidths[c] = kListMinimumWidths[c] + spread;
}

}  // namespace viewer
