// The build's compiled-in UI record: which features the model has and where the main window's items
// start. Only the fields that the window's start-up reads are here; the layout objects read the rest.
#pragma once

#include <cstdint>

#include "platform/Color.h"

namespace viewer {

struct UiPlace {
  int x, y, width, height;
};

struct UiSetRecord {
  uint8_t gpsPanel = 1;        // 1: the GPS information panel and heading indicator; the map and graph settings read
  uint8_t mapForcedOn = 0;     // the map switch when its key is present and empty
  uint8_t m_bGsensorDef = 1;   // the graph switch when its key is present and empty; 1 also shows it at start-up
  uint8_t positionSlider = 1;  // 1: the position slider is shown
  UiPlace window{0, 0, 936, 752};
  UiPlace gpsIndicator{170, 12, 36, 24};
  UiPlace heading{658, 10, 27, 27};
  platform::COLORREF videoFrame = 0x000000;
  platform::COLORREF listText = 0x000000;
  platform::COLORREF headerText = 0xFFFFFF;
  platform::COLORREF headerBackground = 0x808080;
};

// This build's record.
const UiSetRecord& BuildUiSetRecord();

}  // namespace viewer
