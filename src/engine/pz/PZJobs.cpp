// The group-job functions of the flat interface: each names its job code and acts on g_pCtrl.
#include "engine/pz/PZ.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/pz/PZGroupJob.h"

bool StartGroupJobOnGlobalController(const GroupJobRequest* requests, uint32_t count, uint32_t job, uint32_t option) {
  PZCtrl* ctrl = g_pCtrl.load();
  return ctrl && ctrl->BackupFATByGroup(requests, count, job, option);
}

bool PZ_DeleteByGroup(const void*, const GroupJobRequest* requests, uint32_t count, uint32_t option) {
  return StartGroupJobOnGlobalController(requests, count, AVI_EVENT_DELETE_BY_GROUP, option);
}

bool PZ_UnlockByGroup(const void*, const GroupJobRequest* requests, uint32_t count, uint32_t option) {
  return StartGroupJobOnGlobalController(requests, count, AVI_EVENT_UNLOCK_BY_GROUP, option);
}
