#include <cerrno>
#include <cstring>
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
#include "platform/VolumePath.h"
#include "storage/card/QDiskFileIO.h"

namespace {

using platform::kSectorSize;

// The recording's first sector holds its RIFF header: zeroed, the recording is gone for the recorder
// and the list, while its directory entry, the FAT and the rest of its slot stay as they are.
bool ZeroFirstSector(const std::string& name) {
  static const uint8_t kZeros[kSectorSize] = {};
  QDiskFileIO file;
  if (file.Open(name, "w") == 0) {
    JobTrace("CSourceBoxCtx::FATDelByGroup Open File %s Failed...\n", name.c_str());
    return false;
  }
  const bool written = file.SeekSector(0, 0) == 0 && file.Write(kZeros, kSectorSize) == static_cast<int32_t>(kSectorSize);
  const bool closed = file.Close() == 0;
  if (!written || !closed) JobTrace("CSourceBoxCtx::FATDelByGroup Write File %s Failed...\n", name.c_str());
  return written && closed;
}

// The card: the lock map is read and written once for the whole job, around the recordings' zeroing.
// Writing the lock map needs no unmount: it lies in the recording volume, outside the card's FAT area.
// A recording's lock bits are cleared only once its first sector is zeroed: one that stays on the card
// stays locked as it was. A recording that could not be deleted fails the job after the lock map is
// written back, as a failed write-back does, so that the list is read again and the user told.
bool DeleteOnCard(CSourceBoxCtx& context, const GroupJobRequest* requests, int32_t count) {
  context.WaitForStart(kJobNotActiveTrace);
  // the volume is opened only to learn that the card is still there
  platform::RawDevice volume;
  if (!platform::OpenVolumePath(context.VolumePath(), volume)) {
    JobTrace("CSourceBoxCtx::FATDelByGroup Open Volume %s Failed...\n", context.VolumePath().c_str());
    return false;
  }
  uint8_t sector[kSectorSize];
  uint64_t lockMap = 0;
  if (!ReadCardLockMap(context, sector, &lockMap)) return false;

  const std::vector<PZFileInfo> list = context.Source()->CopyFileInfoList();
  bool allDeleted = true;
  ForEachRecording(requests, count, [&](uint64_t i) {
    if (i < list.size()) {
      if (!ZeroFirstSector(list[i].file.path)) {
        allDeleted = false;
        return;
      }
      ApplyLockMapUpdate(sector, list[i].index);
    }
    context.Post(WM_JOB_PROGRESS);
  });
  const bool written = WriteCardLockMapAndFinish(context, volume, lockMap, sector);
  return written && allDeleted;
}

// Files: a read-only file, as a locked recording of a folder is, stays, as the recorder's own
// platform refused to delete it.
bool DeleteFiles(CSourceBoxCtx& context, const GroupJobRequest* requests, int32_t count) {
  context.WaitForStart(kJobNotActiveTrace);
  JobSource* source = context.Source();
  const std::vector<std::string> paths = source->GetFilePathList();
  source->ClosePlayer();
  if (paths.empty()) return false;
  ForEachListedRecording(requests, count, paths.size(), [&](size_t i) {
    if (!platform::DeleteFile(paths[i]))
      JobTrace("CSourceBoxCtx::FATDelByGroup %s kept: %s\n", paths[i].c_str(), std::strerror(errno));
  });
  context.Post(WM_JOB_FINISHED);
  return true;
}

}  // namespace

bool FATDelByGroup(CSourceBoxCtx& context, const GroupJobRequest* requests, int32_t count) {
  if (context.Source()->GetSourceType() == kSourceCard) return DeleteOnCard(context, requests, count);
  return DeleteFiles(context, requests, count);
}
