#include "engine/jobs/GroupJobs.h"

#include "engine/list/RecordingFilter.h"

namespace {

// One row per job code, each job in a file of its own. The save (4) and repair (8) jobs run only on the
// card, the others on any source.
constexpr GroupJob kGroupJobs[] = {
    {AVI_EVENT_RECORD_BY_GROUP, true, "CSourceBoxCtx: thread start...AVI_EVENT_RECORD_BY_GROUP\n", FATSaveByGroup2},
    {AVI_EVENT_DELETE_BY_GROUP, false, "CSourceBoxCtx: thread start...AVI_EVENT_DELETE_BY_GROUP\n", FATDelByGroup},
    {AVI_EVENT_UNLOCK_BY_GROUP, false, "CSourceBoxCtx: thread start...AVI_EVENT_UNLOCK_BY_GROUP\n", FATUnlockByGroup},
    {AVI_EVENT_REPAIR_BY_GROUP, true, "CSourceBoxCtx: thread start...AVI_EVENT_REPAIR_BY_GROUP\n", FATRepairByGroup},
    {AVI_EVENT_KML_BY_GROUP, false, "CSourceBoxCtx: thread start...AVI_EVENT_KML_BY_GROUP\n", KMLByGroup},
    {AVI_EVENT_KML_BY_GPSLOG, false, "CSourceBoxCtx: thread start...AVI_EVENT_KML_BY_GPSLOG\n", KMLByGPSLog},
};

}  // namespace

const GroupJob* FindGroupJob(uint32_t code, int sourceType) {
  for (const GroupJob& job : kGroupJobs) {
    if (job.code != code) continue;
    if (job.cardOnly && sourceType != kSourceCard) return nullptr;
    return &job;
  }
  return nullptr;
}
