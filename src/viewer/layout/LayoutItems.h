// The layout's items, one per area of the main window; each computes its rectangle for the view mode
// from the UI record, the fixed view sizes and the items laid out before it (one source file each).
#pragma once

#include <cstdint>

#include "viewer/layout/CObjLayoutBase.h"

namespace viewer {

// The main window itself (screen coordinates), clamped to the screen.
class CiBody : public CObjLayoutBase {
 public:
  void CalcRect() override;
};

// The first video view.
class CiView : public CObjLayoutBase {
 public:
  void CalcRect() override;
};

// The file grid below the view (hidden in view mode 0); it also spreads the list's column widths.
class CiFileGrid : public CObjLayoutBase {
 public:
  void CalcRect() override;
};

// The file list: always laid out at zero size, the groups are chosen through the grid.
class CiFileList : public CObjLayoutBase {
 public:
  void CalcRect() override;
};

// The map window right of the view.
class CiGoogleMap : public CObjLayoutBase {
 public:
  void CalcRect() override;
};

// The acceleration window under the view.
class CiGSensor : public CObjLayoutBase {
 public:
  void CalcRect() override;
};

// The group job's progress bar over the bottom of the view.
class CiProgressBar : public CObjLayoutBase {
 public:
  void CalcRect() override;
};

// The position slider under the view.
class CiSliderBar : public CObjLayoutBase {
 public:
  void CalcRect() override;
};

// The command buttons: their skins and places in every layout.
class CiButton : public CObjLayoutBase {
 public:
  void CalcRect() override;
  // 1: the A-B repeat is on; the run-time button 1127 shows it.
  void SetRepeatState(uint32_t state);
  uint32_t RepeatState() const { return repeatState_; }
  static int GetRunTimeButtonId(int index);

 private:
  void PlaceRunTimeButtons();
  void PlaceGroups(int t);
  uint32_t repeatState_ = 0;
};

// The information view under the map.
class CiInfoView : public CObjLayoutBase {
 public:
  void CalcRect() override;
};

}  // namespace viewer
