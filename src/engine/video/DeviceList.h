// The process-wide list of display devices, made once from the screens the UI reports, in which a
// controller's device number n (1 and above) names entry n - 1.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ddraw/Geometry.h"
#include "platform/ddraw/Screens.h"

constexpr uint32_t MONITORINFOF_PRIMARY = 1;

struct MONITORINFO {
  uint32_t cbSize = 40;
  platform::RECT rcMonitor;
  platform::RECT rcWork;
  uint32_t dwFlags = 0;
};

struct GUIDMI_T {
  platform::DeviceGuid guid{};  // all zero for the device enumerated without one
  MONITORINFO mi;
};

// The enumeration's callback: appends the device when its monitor is known. Always goes on (true).
bool VideoAdapterEnumCallback(const platform::DeviceGuid* guid, const std::string& description,
                              const std::string& driver, void* context, int monitor);

// Fills the list when it is still empty (the first controller does it).
void FillDDrawDeviceList();
size_t DDrawDeviceCount();
// Entry index (0-based); false past the end.
bool DDrawDeviceAt(size_t index, GUIDMI_T* out);
// Empties the list (tests, and a program that has to enumerate again).
void ClearDDrawDeviceList();
