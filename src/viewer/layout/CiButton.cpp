#include "controls/dialog/Window.h"
#include "controls/skin/CVxSkinButton.h"
#include "platform/Trace.h"
#include "viewer/layout/CObjLayout.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {
namespace {

struct Skin {
  int id;
  unsigned bitmap;
};
// The dialog's own buttons (the frame-back 1127 is the dialog's).
constexpr Skin kDialogSkins[] = {{IDC_OPEN, 162},    {IDC_STOP, 149},     {IDC_PLAY, 152},   {IDC_BACKWARD, 160},
                                 {IDC_FORWARD, 159}, {IDC_SNAPSHOT, 1005}, {IDC_SAVE, 154},  {IDC_TOOLBOX, 161},
                                 {IDC_SLOW, 292},    {IDC_FRAME_BACK, 293}, {IDC_NEXT, 226}, {IDC_PREVIOUS, 225}};
// The run-time buttons 1112 ... 1127 in order.
constexpr unsigned kRunTimeSkins[kRunTimeButtonCount] = {189, 198, 196, 195, 177, 178, 179, 202,
                                                          203, 204, 224, 224, 246, 304, 256, 257};
constexpr unsigned kRepeatOffSkin = 257;
constexpr unsigned kRepeatOnSkin = 258;

// The rows: the button row sits this far below the button item's top; in view mode 0 a little higher.
constexpr int kRowY = 712;
constexpr int kLargeRowY = 698;
constexpr int kRowLeft = 16;
constexpr int kRowStep = 45;
constexpr int kPlaybackButtons = 9;
// The title-bar buttons from the right edge.
constexpr int kExitFromRight = 50;
constexpr int kViewSizeFromRight = 75;
constexpr int kMinimiseFromRight = 100;
// The view-size buttons over the view's top right corner.
constexpr int kViewSizeButtonsFromRight = 33;
constexpr int kLargeViewSizeButtonsFromRight = 253;
constexpr int kViewSizeButtonsStep = 25;
constexpr int kViewSizeButtonsAbove = 16;
// The open-and-commands group right of the playback row, ending before the view's right edge.
constexpr int kCommandGroupFromRight = 174;
// The fourth group: beyond the window's right edge.
constexpr int kHiddenGroupOffset = 984 - kRowStep * 2;
// The map button left as a speck at the view's corner.
constexpr int kMapSpeckFromRight = 7;
constexpr int kMapSpeckAbove = 4;
constexpr int kMapSpeckWidth = 6;
constexpr int kMapSpeckHeight = 3;

}  // namespace

int CiButton::GetRunTimeButtonId(int index) { return IDC_RUNTIME_FIRST + index; }

void CiButton::SetRepeatState(uint32_t state) {
  repeatState_ = state;
  if (!owner_) return;
  if (controls::CVxSkinButton* repeat = owner_->RunTimeButton(kRunTimeButtonCount - 1)) {
    repeat->SetSkin(state == 1 ? kRepeatOnSkin : kRepeatOffSkin);
    repeat->update();
  }
}

void CiButton::CalcRect() {
  if (!owner_) return;
  const int t = rect.top;
  for (const Skin& skin : kDialogSkins)
    if (controls::CVxSkinButton* button = owner_->Button(skin.id)) button->SetSkin(skin.bitmap);
  PlaceRunTimeButtons();
  if (controls::CVxSkinButton* repeat = owner_->RunTimeButton(kRunTimeButtonCount - 1))
    repeat->SetSkin(repeatState_ == 1 ? kRepeatOnSkin : kRepeatOffSkin);
  PlaceGroups(t);
  owner_->UpdatePlayButton();
}

void CiButton::PlaceRunTimeButtons() {
  const UiSetRecord& record = layout_->record();
  const int mode = layout_->ViewMode();
  for (int k = 0; k < kRunTimeButtonCount; ++k) {
    const int id = GetRunTimeButtonId(k);
    controls::CVxSkinButton* button = owner_->RunTimeButton(k);
    if (!button) continue;
    button->SetSkin(kRunTimeSkins[k]);
    if (id == IDC_SPEED_MILES || id == IDC_SPEED_KMH) {
      // moved only when their record place changed (start-up moves it once); a skin sizes a button
      // to its picture, so these two are given no size after it
      int& last = id == IDC_SPEED_MILES ? layout_->lastPlaceSum1119 : layout_->lastPlaceSum1120;
      const UiPoint place = record.runTime[size_t(k)];
      if (last != place.x + place.y) {
        button->move(place.x, place.y);
        last = place.x + place.y;
      }
      button->resize(0, 0);
    }
    if (mode == 0 && id == IDC_UNLOCK) button->show();
    if (record.gpsPanel && (id == IDC_MAP_BUTTON || id == IDC_KML || id == IDC_CSV)) button->show();
  }
}

void CiButton::PlaceGroups(int t) {
  const int mode = layout_->ViewMode();
  const CRect& view = layout_->view.rect;
  const int bodyWidth = layout_->body.rect.Width();
  auto place = [](CObjLayoutBase& item, int x, int y) {
    item.rect = RectOf(x, y, item.GetWidth(), item.GetHeight());
    item.Move();
  };
  for (int g = 0; g < 5; ++g)
    for (int i = 0; i < layout_->groupCounts[size_t(g)]; ++i) {
      CObjLayoutBase& item = layout_->ButtonItem(g, i);
      int w = 0, h = 0;
      if (auto* button = qobject_cast<controls::CVxSkinButton*>(item.Window())) button->GetSize(w, h);
      item.rect = RectOf(0, 0, w, h);
    }
  const CObjLayoutBase& first = layout_->ButtonItem(0, 0);
  KRB_TRACE("DADADADlgUI Width=%d Height=%d right=%d left=%d top=%d bottom=%d\n", first.GetWidth(), first.GetHeight(),
            first.rect.right, first.rect.left, first.rect.top, first.rect.bottom);

  // group 0: exit, minimise, view size along the title
  place(layout_->ButtonItem(0, 0), bodyWidth - kExitFromRight, 1);
  place(layout_->ButtonItem(0, 1), bodyWidth - kMinimiseFromRight, 1);
  place(layout_->ButtonItem(0, 2), bodyWidth - kViewSizeFromRight, 1);

  // group 2: the playback row; Save and Snapshot only beside the grid
  for (int i = 0; i < layout_->groupCounts[2]; ++i) {
    CObjLayoutBase& item = layout_->ButtonItem(2, i);
    place(item, kRowLeft + kRowStep * i, t + (mode == 0 ? kLargeRowY : kRowY));
    const int id = item.Window() ? controls::GetDlgCtrlID(item.Window()) : 0;
    if ((id == IDC_SAVE || id == IDC_SNAPSHOT) && item.Window()) item.Window()->setVisible(mode != 0);
  }

  // group 1: the view-size buttons over the view
  const int viewSizeRight = view.right - (mode == 0 ? kLargeViewSizeButtonsFromRight : kViewSizeButtonsFromRight);
  for (int i = 0; i < layout_->groupCounts[1]; ++i)
    place(layout_->ButtonItem(1, i), viewSizeRight - kViewSizeButtonsStep * i, view.top - kViewSizeButtonsAbove);

  // group 3: open and the commands, right of the playback row
  const int x0 = std::max(view.right - kCommandGroupFromRight, kRowLeft + kRowStep * kPlaybackButtons);
  for (int i = 0; i < layout_->groupCounts[3]; ++i) {
    CObjLayoutBase& item = layout_->ButtonItem(3, i);
    if (mode == 0) {
      if (item.Window()) item.Window()->hide();
      continue;
    }
    if (item.Window()) item.Window()->show();
    place(item, x0 + kRowStep * i, t + kRowY);
  }

  // group 4: out of sight beyond the right edge
  const int unlockRowY = layout_->record().runTime[size_t(RunTimeIndex(IDC_UNLOCK))].y;
  for (int i = 0; i < layout_->groupCounts[4]; ++i)
    place(layout_->ButtonItem(4, i), bodyWidth + kHiddenGroupOffset + kRowStep * i, t + unlockRowY);

  // group 5 has no windows: its rectangles run along the view's top edge
  int left = view.right;
  int previousRight = left;
  for (int i = 0; i < layout_->groupCounts[5]; ++i) {
    CObjLayoutBase& item = layout_->ButtonItem(5, i);
    const int w = item.GetWidth(), h = item.GetHeight();
    if (i == 1) left = previousRight - 1;
    if (i == 2) left = (layout_->gsensor.IsEnabled() ? previousRight : layout_->ButtonItem(5, 0).rect.right) - 1;
    if (i == 3) left = previousRight - 1;
    item.rect = RectOf(left, view.top - h, w, h);
    previousRight = item.rect.right;
  }

  if (controls::CVxSkinButton* mapButton = owner_->Button(IDC_MAP_BUTTON)) {
    mapButton->setGeometry(bodyWidth - view.left - kMapSpeckFromRight, view.top - kMapSpeckAbove, kMapSpeckWidth,
                           kMapSpeckHeight);
    mapButton->hide();
  }
}

}  // namespace viewer
