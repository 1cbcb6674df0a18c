// The screens as the UI reports them (at start and after every display change); the presentation's
// device list is made from them. Nothing is reported in a program without a UI: there are no devices
// then, and every view uses the default one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ddraw/Geometry.h"

namespace platform {

struct ScreenInfo {
  std::string name;    // the window system's name of the output
  RECT monitor;        // in virtual-desktop coordinates
  RECT work;           // without panels and docks
  bool primary = false;
};

void ReportScreens(std::vector<ScreenInfo> screens);
std::vector<ScreenInfo> ReportedScreens();

// A device's identity: all zero for the primary screen, else made from the screen's position.
using DeviceGuid = std::array<uint8_t, 16>;

// Calls back once per reported screen, in order, with its guid (null for the primary screen), a
// description, a driver name and the screen's index as its monitor handle, until the callback returns
// false.
void EnumerateDisplayDevices(
    const std::function<bool(const DeviceGuid* guid, const std::string& description, const std::string& driver,
                             int monitor)>& callback);

// The monitor's rectangles; false for a monitor that is not (or no longer) reported.
bool GetMonitorInfo(int monitor, RECT* monitorRect, RECT* workRect, bool* primary);

}  // namespace platform
