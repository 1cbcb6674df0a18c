// The main window's layout: one item per area, laid out in a fixed order for the view mode (0: the
// large view alone, 1: a middle view with grid, map and graph, 2: the small view with them), the
// windows moved, shown or hidden, and the side windows docked into the main window.
#pragma once

#include <array>
#include <cstdint>

#include "viewer/layout/LayoutItems.h"
#include "viewer/layout/UiSetRecord.h"

namespace viewer {

// The view sizes: modes 0 to 2 use the first three; the third width is the base of the grid's height
// and of the map's size.
struct ViewSize {
  int width, height;
};
constexpr std::array<ViewSize, 6> kViewSizes{{{1280, 720}, {853, 480}, {640, 360}, {1280, 480}, {853, 320}, {640, 240}}};
constexpr int kBaseViewWidth = 640;

// The file list's five columns: the widths the list starts with, and the least the grid spreads.
constexpr std::array<int, 5> kListStartWidths{180, 80, 172, 120, 120};
constexpr std::array<int, 5> kListMinimumWidths{60, 50, 130, 70, 70};

// How a side window stands: not docked by the layout, docked and placed, or docked and left in place.
enum DockState : int { kNotDocked = 0, kDockedPlaced = 1, kDockedInPlace = 2 };

// Both lengths are 0 here: nothing is added beside the layout.
int GetExtraWidth();
int GetExtraHeight();

class CObjLayout {
 public:
  static constexpr int kButtonGroups = 6;
  static constexpr int kButtonsPerGroup = 10;

  explicit CObjLayout(CDADADADlg* owner);
  virtual ~CObjLayout() = default;

  // Binds the items to their windows, places the window and its title buttons, colours the progress
  // bar, list and grid, sets the tooltips, and lays out with docking.
  void Setup(CDADADADlg* owner);
  // The tooltips again, in the current UI language.
  void UpdateLangText();
  virtual void PlaceVolumeBar();
  virtual void Relayout(bool dock);
  virtual void RedrawOwner();

  UiSetRecord* Record() { return &record_; }
  const UiSetRecord& record() const { return record_; }
  CDADADADlg* Owner() const { return owner_; }
  int ViewMode() const;

  CiBody body;
  CiView view;
  CiFileGrid grid;
  CiFileList list;
  CiGoogleMap map;
  CiGSensor gsensor;
  CiProgressBar progress;
  CiSliderBar slider;
  CiButton buttons;
  CiInfoView info;
  CObjLayoutBase volumeSlider;
  CObjLayoutBase button1123;
  CObjLayoutBase button1122;
  std::array<int, kButtonGroups> groupCounts{};
  std::array<CObjLayoutBase, kButtonGroups * kButtonsPerGroup> buttonArray;

  // What lasts between layouts.
  int lastViewWidth = 0;
  int lastGridHeight = 0;
  int mapDockState = kNotDocked;
  int gsensorDockState = kNotDocked;
  int lastPlaceSum1119 = 0;
  int lastPlaceSum1120 = 0;
  int sliderMode = -1;  // the view mode the slider's rectangle was computed for
  std::array<int, 5> listWidths = kListStartWidths;

  CObjLayoutBase& ButtonItem(int group, int index) { return buttonArray[size_t(group * kButtonsPerGroup + index)]; }

 private:
  void MoveView();
  void DockSideWindow(QWidget* window, CObjLayoutBase& item, int& state);
  void SetTool(int id, uint32_t textId);

  UiSetRecord record_;
  CDADADADlg* owner_ = nullptr;
};

}  // namespace viewer
