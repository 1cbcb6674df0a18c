/*
 * Holds the last reported screen list and answers from it. One mutex guards the list, and callers
 * get copies made under it, not references into it.
 */
#include "platform/ddraw/Screens.h"

#include <mutex>

namespace platform {
namespace {

constexpr const char* kDriverName = "display";

std::mutex g_lock;
std::vector<ScreenInfo> g_screens;

}  // namespace

void ReportScreens(std::vector<ScreenInfo> screens) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_screens = std::move(screens);
}

std::vector<ScreenInfo> ReportedScreens() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_screens;
}

void EnumerateDisplayDevices(
    const std::function<bool(const DeviceGuid*, const std::string&, const std::string&, int)>& callback) {
  // Works on a copy with the lock already released, so the callback may call GetMonitorInfo, which
  // takes the same non-recursive lock.
  const std::vector<ScreenInfo> screens = ReportedScreens();
  for (size_t i = 0; i < screens.size(); ++i) {
    DeviceGuid guid{};
    // Byte 0 keeps the guid of a non-primary screen at index 0 from being all zero.
    guid[0] = 1;
    guid[15] = static_cast<uint8_t>(i);
    if (!callback(screens[i].primary ? nullptr : &guid, screens[i].name, kDriverName, static_cast<int>(i))) return;
  }
}

bool GetMonitorInfo(int monitor, RECT* monitorRect, RECT* workRect, bool* primary) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (monitor < 0 || static_cast<size_t>(monitor) >= g_screens.size()) return false;
  const ScreenInfo& s = g_screens[static_cast<size_t>(monitor)];
  *monitorRect = s.monitor;
  *workRect = s.work;
  *primary = s.primary;
  return true;
}

}  // namespace platform
