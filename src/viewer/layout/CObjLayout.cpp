/*
 * Computes where the areas of the main window go and moves their windows there. Relayout runs the
 * whole sequence; the items share their rectangles through this object, so one item's CalcRect can
 * depend on another's having run. The dock states and last sizes kept between calls hold back
 * repeated docking and grid refreshes.
 */
#include "viewer/layout/CObjLayout.h"

#include <QLabel>

#include "controls/list/CColorListCtrl.h"
#include "controls/misc/CLabelHyperLink.h"
#include "controls/slider/CBitmapSlider.h"
#include "viewer/grid/CGridCtrl.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {
namespace {

// The volume bar from the window's right and bottom edges.
constexpr int kVolumeFromRight = 150;
constexpr int kVolumeFromBottom = 36;
constexpr int kLargeVolumeFromBottom = 46;
constexpr int kVolumeIconSize = 16;
constexpr int kVolumeSliderOffset = 20;
constexpr int kVolumeSliderWidth = 74;
constexpr int kVolumeSliderHeight = 13;

}  // namespace

int GetExtraWidth() { return 0; }
int GetExtraHeight() { return 0; }

CObjLayout::CObjLayout(CDADADADlg* owner) : record_(BuildUiSetRecord()), owner_(owner) {}

// Before an owner is set, the small view's mode stands in.
int CObjLayout::ViewMode() const { return owner_ ? owner_->m_nViewMode : 2; }

void CObjLayout::MoveView() {
  view.Move();
  // the engine reads the view's place at once, also before the window is first shown
  if (controls::CColorCStatic* video = owner_->View(0)) video->KeepGeometry();
}

// Switching updates back on makes Qt schedule a repaint of the whole window.
void CObjLayout::RedrawOwner() {
  if (!owner_) return;
  owner_->setUpdatesEnabled(false);
  owner_->setUpdatesEnabled(true);
}

// The bar hangs from the body's right edge and the window's bottom: a body 936 wide puts the icon
// at x 786 and the slider at 806.
void CObjLayout::PlaceVolumeBar() {
  map.CalcRect();
  gsensor.CalcRect();
  if (!owner_) return;
  controls::CBitmapSlider* volume = owner_->VolumeSlider();
  QLabel* icon = owner_->VolumeIcon();
  if (!volume && !icon) return;
  const int x = body.rect.Width() - kVolumeFromRight;
  const int y = owner_->height() - (ViewMode() == 0 ? kLargeVolumeFromBottom : kVolumeFromBottom);
  if (icon) icon->setGeometry(x, y, kVolumeIconSize, kVolumeIconSize);
  if (volume) volume->setGeometry(x + kVolumeSliderOffset, y + 1, kVolumeSliderWidth, kVolumeSliderHeight);
  if (QWidget* link = owner_->Link()) link->hide();
}

// Reparent hides the window, so state makes it run just once for each change of docking. A
// disabled item drops back to kNotDocked and is docked afresh when enabled again. Outside mode 0,
// mark 0 docks even a floating window, while another mark leaves a floating one alone.
void CObjLayout::DockSideWindow(QWidget* window, CObjLayoutBase& item, int& state) {
  if (!item.IsEnabled()) {
    state = kNotDocked;
    return;
  }
  if (ViewMode() == 0) {
    if (window && !HasSizingFrame(window)) {
      if (state != kDockedInPlace) {
        item.Reparent(window, owner_, true);
        state = kDockedInPlace;
      }
      item.CalcRect();
    }
    if (window) item.SetWindowAndMove(window);
    return;
  }
  if (!window) return;
  if (item.DockMark() == 0) {
    if (state != kDockedPlaced) {
      item.Reparent(window, owner_, true);
      item.SetDockMark(0);
      state = kDockedPlaced;
    }
    item.CalcRect();
  } else if (!HasSizingFrame(window)) {
    if (state != kDockedInPlace) {
      item.Reparent(window, owner_, true);
      item.SetDockMark(1);
      state = kDockedInPlace;
    }
    item.CalcRect();
  }
}

void CObjLayout::Relayout(bool dock) {
  if (!owner_) return;
  bool locked = false;
  // the view first: a new width repaints once, at the end of the layout
  view.CalcRect();
  if (view.GetWidth() != lastViewWidth) {
    MoveView();
    lastViewWidth = view.GetWidth();
    owner_->setUpdatesEnabled(false);
    locked = true;
  }
  body.CalcRect();
  body.Move();
  buttons.CalcRect();
  PlaceVolumeBar();
  progress.CalcRect();
  progress.Move();
  const bool besideView = ViewMode() != 0;
  grid.ShowWindow(grid.IsEnabled() && besideView);
  list.ShowWindow(list.IsEnabled() && besideView);
  if (dock) {
    DockSideWindow(owner_->MapWindowWidget(), map, mapDockState);
    DockSideWindow(owner_->GSensorWindowWidget(), gsensor, gsensorDockState);
  }
  if (gsensor.IsEnabled()) {
    gsensor.CalcRect();
    gsensor.SetWindowAndMove(owner_->GSensorWindowWidget());
  }
  list.CalcRect();
  list.Move();
  grid.CalcRect();
  grid.Move();
  // The body is computed again because its height can follow grid.bottom, which the grid has only
  // now settled.
  body.CalcRect();
  body.Move();
  view.CalcRect();
  MoveView();
  // An empty rectangle that carries only a vertical shift: a body 760 high against a recorded 700
  // gives t = 60.
  const int t = body.GetHeight() - record_.window.height;
  buttons.rect = {0, t, 0, t};
  buttons.CalcRect();
  map.CalcRect();
  PlaceVolumeBar();
  if (controls::CColorListCtrl* fileList = owner_->FileList())
    for (size_t c = 0; c < listWidths.size(); ++c) fileList->setColumnWidth(int(c), listWidths[c]);
  if (grid.GetHeight() != lastGridHeight) {
    owner_->SetGridDate();
    lastGridHeight = grid.GetHeight();
  }
  // Switched on again only if this call switched updates off.
  if (locked) owner_->setUpdatesEnabled(true);
  if (QWidget* graph = owner_->GSensorWindowWidget()) {
    graph->show();
    graph->update();
  }
  if (owner_->MapWindowWidget()) owner_->OnMapLaidOut();
  slider.CalcRect();
  info.CalcRect();
}

}  // namespace viewer
