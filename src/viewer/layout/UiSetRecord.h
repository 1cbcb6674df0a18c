// The build's compiled-in UI record: which features the model has, where the main window's items
// start and the colours of the layout's items. The fields that nothing reads are not kept.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Color.h"

namespace viewer {

struct UiPlace {
  int x, y, width, height;
};

struct UiPoint {
  int x, y;
};

// The run-time command buttons 1112 ... 1127.
constexpr int kRunTimeButtonCount = 16;

struct UiSetRecord {
  uint8_t gpsPanel = 1;        // 1: the GPS information panel and heading indicator; the map and graph settings read
  uint8_t mapForcedOn = 0;     // the map switch when its key is present and empty
  uint8_t m_bGsensorDef = 1;   // the graph switch when its key is present and empty; 1 also shows it at start-up
  uint8_t positionSlider = 1;  // 1: the position slider is shown, and its height counts above the grid
  UiPlace window{0, 0, 936, 752};
  UiPlace video{4, 32, 848, 480};  // x and y: the view's corner beside the grid
  UiPlace slider{0, 0, 0, 11};     // the height is the slider's
  UiPlace grid{4, 520, 200, 100};  // the grid item's rectangle before the first layout
  UiPlace map{800, 8, 320, 240};   // x and y: the map item's corner before the first layout
  UiPlace accel{4, 520, 848, 64};  // the height is the acceleration area's
  UiPlace gpsIndicator{170, 12, 36, 24};
  UiPlace heading{658, 10, 27, 27};
  platform::COLORREF listText = 0x000000;
  platform::COLORREF headerText = 0xFFFFFF;
  platform::COLORREF headerBackground = 0x808080;
  platform::COLORREF progressBar = 0xFF1B16;
  platform::COLORREF progressBackground = 0xFFFFFF;
  platform::COLORREF progressText = 0x000000;
  platform::COLORREF progressBarText = 0xFFFFFF;
  platform::COLORREF lockedText = 0x000000;
  platform::COLORREF lockedBackground = 0xCCFFFF;
  platform::COLORREF brokenText = 0x000000;
  platform::COLORREF brokenBackground = 0xCCCCFF;
  platform::COLORREF videoFrame = 0x000000;
  platform::COLORREF accelBackground = 0x281414;
  // The title-bar buttons' set-up places: minimise 1015, exit 1011, view size 1000.
  UiPoint minimisePlace{850, 1};
  UiPoint exitPlace{876, 1};
  UiPoint viewSizePlace{820, 1};
  // The run-time buttons' places; only 1119's and 1120's place buttons, and 1113's y is the row's.
  std::array<UiPoint, kRunTimeButtonCount> runTime{{{154, 712}, {744, 712}, {792, 712}, {816, 712},
                                                    {896, 712}, {872, 712}, {848, 712}, {710, 13},
                                                    {710, 13}, {768, 712}, {720, 712}, {0, 0},
                                                    {0, 0}, {0, 0}, {0, 0}, {0, 0}}};
};

// This build's record; each main window works on a copy of it (start-up moves two of its places).
const UiSetRecord& BuildUiSetRecord();

}  // namespace viewer
