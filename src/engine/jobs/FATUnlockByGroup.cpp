#include <optional>
#include <string>
#include <vector>

#include "engine/ctrl/EngineMessages.h"
#include "engine/jobs/CSourceBoxCtx.h"
#include "engine/jobs/CardLockMap.h"
#include "engine/jobs/GroupJobs.h"
#include "engine/jobs/GroupWalk.h"
#include "engine/jobs/JobTrace.h"
#include "engine/jobs/LockMapUpdate.h"
#include "engine/list/RecordingFilter.h"
#include "platform/FileAttributes.h"
#include "platform/FindFile.h"
#include "platform/VolumePath.h"

namespace {

// What makes a folder's recording locked for the recorder's platform.
constexpr uint32_t kLockAttributes = platform::FILE_ATTRIBUTE_READONLY | platform::FILE_ATTRIBUTE_SYSTEM;

// The card: only lock-map bytes change, read and written once in the work buffer.
bool UnlockOnCard(CSourceBoxCtx& context, const GroupJobRequest* requests, int32_t count) {
  context.WaitForStart(kJobNotActiveTrace);
  uint8_t* sector = context.WorkBuffer();
  uint64_t lockMap = 0;
  if (!ReadCardLockMap(context, sector, &lockMap)) return false;
  // the volume is opened only to learn that the card is still there
  platform::RawDevice volume;
  if (!platform::OpenVolumePath(context.VolumePath(), volume)) {
    JobTrace("CSourceBoxCtx::FATUnlockByGroup Open Volume %s Failed...\n", context.VolumePath().c_str());
    return false;
  }
  const std::vector<PZFileInfo> list = context.Source()->CopyFileInfoList();
  ForEachListedRecording(requests, count, list.size(), [&](size_t i) { ApplyLockMapUpdate(sector, list[i].index); });
  return WriteCardLockMapAndFinish(context, volume, lockMap, sector);
}

// A folder: the read-only and system attributes go; hidden and the rest stay.
bool UnlockFiles(CSourceBoxCtx& context, const GroupJobRequest* requests, int32_t count) {
  context.WaitForStart(kJobNotActiveTrace);
  const std::vector<std::string> paths = context.Source()->GetFilePathList();
  if (paths.empty()) return false;
  ForEachListedRecording(requests, count, paths.size(), [&](size_t i) {
    const std::optional<platform::FoundFile> found = platform::FindFile(paths[i]);
    if (!found || (found->attributes & kLockAttributes) == 0) return;
    if (!platform::SetFileAttributes(paths[i], found->attributes & ~kLockAttributes))
      JobTrace("CSourceBoxCtx::FATUnlockByGroup %s stays locked\n", paths[i].c_str());
  });
  context.Post(WM_JOB_FINISHED);
  return true;
}

}  // namespace

bool FATUnlockByGroup(CSourceBoxCtx& context, const GroupJobRequest* requests, int32_t count) {
  switch (context.Source()->GetSourceType()) {
    case kSourceCard:
      return UnlockOnCard(context, requests, count);
    case kSourceFiles:
      return UnlockFiles(context, requests, count);
    default:
      return true;  // no other source has locks
  }
}
