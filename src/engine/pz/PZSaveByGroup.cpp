// Save as AVI on the flat interface: the save job's code on g_pCtrl.
#include "engine/pz/PZ.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/pz/PZGroupJob.h"

bool PZ_SaveByGroup(const void*, const GroupJobRequest* requests, uint32_t count, uint32_t option) {
  return StartGroupJobOnGlobalController(requests, count, AVI_EVENT_RECORD_BY_GROUP, option);
}
