/*
 * Places the position slider with the record's height: in the window's bottom strip in view mode
 * 0, otherwise right under the view.
 */
#include "controls/slider/CBitmapSlider.h"
#include "viewer/layout/CObjLayout.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {
namespace {

constexpr unsigned kChannel = 343;
constexpr unsigned kChannelActive = 346;
constexpr platform::COLORREF kNoTransparency = 0xFF000000;
// View mode 0: a third of the view wide, in the bottom strip, right of its start.
constexpr int kLargeHeightFromBottom = 44;
constexpr int kLargeLeftNumerator = 226;
constexpr int kLargeLeftDenominator = 1280;
constexpr int kLargeLeftOffset = 200;

}  // namespace

void CiSliderBar::CalcRect() {
  controls::CBitmapSlider* slider = owner_->PositionSlider();
  if (slider) slider->SetChannelBitmaps(kChannel, kChannelActive, false, kNoTransparency, 0, 0);
  const CRect& view = layout_->view.rect;
  const int height = layout_->record().slider.height;
  if (layout_->ViewMode() == 0) {
    // Multiplying first keeps the integer division from losing the fraction: a width of 1280 gives
    // 226 + 200 = 426.
    const int left = owner_->width() * kLargeLeftNumerator / kLargeLeftDenominator + kLargeLeftOffset;
    rect = RectOf(left, owner_->height() - kLargeHeightFromBottom, view.Width() / 3, height);
  } else {
    rect = RectOf(view.left, view.bottom, view.Width(), height);
  }
  // CiView lets the slider cut its height only when this says the slider was placed for mode 0.
  layout_->sliderMode = layout_->ViewMode();
  SetWindowAndMove(slider);
}

}  // namespace viewer
