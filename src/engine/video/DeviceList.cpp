/*
 * Keeps one process-wide list of display adapters, each entry holding a device identifier and its
 * monitor's rectangles. The fill runs the platform's enumeration, whose lambda passes each adapter
 * to the callback, and the callback appends to the list through the untyped context pointer. Fill,
 * count, lookup and clear take the same mutex, and a lookup copies the entry out, so no caller
 * holds a reference into the vector.
 */
#include "engine/video/DeviceList.h"

#include <mutex>
#include <vector>

#include "platform/Trace.h"

namespace {

// Filled on the UI thread and read by the video contexts, which may set the presentation up again on
// the play thread: guarded so that a late fill never races a read.
std::mutex g_listLock;
std::vector<GUIDMI_T> g_DDrawDeviceList;

}  // namespace

bool VideoAdapterEnumCallback(const platform::DeviceGuid* guid, const std::string& description,
                              const std::string& driver, void* context, int monitor) {
  auto* list = static_cast<std::vector<GUIDMI_T>*>(context);
  GUIDMI_T entry;
  bool primary = false;
  // An adapter whose monitor cannot be queried is skipped while the enumeration goes on, so list
  // indexes count the entries kept, not the adapters seen.
  if (!platform::GetMonitorInfo(monitor, &entry.mi.rcMonitor, &entry.mi.rcWork, &primary)) return true;
  entry.mi.dwFlags = primary ? MONITORINFOF_PRIMARY : 0;
  KRB_TRACE("detect video adapter: <%s> - <%s>: %d %d %d %d\n", description.c_str(), driver.c_str(),
            entry.mi.rcMonitor.left, entry.mi.rcMonitor.right, entry.mi.rcMonitor.top, entry.mi.rcMonitor.bottom);
  if (guid) entry.guid = *guid;
  list->push_back(entry);
  return true;
}

void FillDDrawDeviceList() {
  std::lock_guard<std::mutex> guard(g_listLock);
  // The lock stays held through the enumeration below, and std::mutex is not recursive: the
  // callback must not call the locking functions here.
  if (!g_DDrawDeviceList.empty()) return;
  platform::EnumerateDisplayDevices([](const platform::DeviceGuid* guid, const std::string& description,
                                       const std::string& driver, int monitor) {
    return VideoAdapterEnumCallback(guid, description, driver, &g_DDrawDeviceList, monitor);
  });
}

size_t DDrawDeviceCount() {
  std::lock_guard<std::mutex> guard(g_listLock);
  return g_DDrawDeviceList.size();
}

bool DDrawDeviceAt(size_t index, GUIDMI_T* out) {
  std::lock_guard<std::mutex> guard(g_listLock);
  if (index >= g_DDrawDeviceList.size()) return false;
  *out = g_DDrawDeviceList[index];
  return true;
}

void ClearDDrawDeviceList() {
  std::lock_guard<std::mutex> guard(g_listLock);
  g_DDrawDeviceList.clear();
}
