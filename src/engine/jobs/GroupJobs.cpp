#include "engine/jobs/GroupJobs.h"

#include "engine/list/RecordingFilter.h"

namespace {

// One row per job code. The save (4) and repair (8) jobs join with cardOnly set, the KML jobs (9, 10)
// for any source, each with the function of its own file; until then their codes find no row.
constexpr GroupJob kGroupJobs[] = {
    {AVI_EVENT_DELETE_BY_GROUP, false, "CSourceBoxCtx: thread start...AVI_EVENT_DELETE_BY_GROUP\n", FATDelByGroup},
    {AVI_EVENT_UNLOCK_BY_GROUP, false, "CSourceBoxCtx: thread start...AVI_EVENT_UNLOCK_BY_GROUP\n", FATUnlockByGroup},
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
