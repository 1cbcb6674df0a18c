// The snapshot functions of the flat interface: they act on g_pCtrl.
#include "engine/pz/PZ.h"
#include "engine/ctrl/PZCtrl.h"

bool PZ_TakeSnapshot(const void*, int nameMode, int value, platform::COLORREF colour, const std::string& path) {
  PZCtrl* ctrl = g_pCtrl.load();
  return ctrl && ctrl->TakeSnapshot(static_cast<uint32_t>(nameMode), static_cast<uint32_t>(value), colour, path) != 0;
}

SnapshotOutcome PZ_GetSnapshotOutcome(const void*) {
  PZCtrl* ctrl = g_pCtrl.load();
  return ctrl ? ctrl->LastSnapshot() : SnapshotOutcome{};
}
