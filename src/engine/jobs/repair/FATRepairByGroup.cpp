#include <string>
#include <vector>

#include "engine/ctrl/EngineMessages.h"
#include "engine/jobs/CSourceBoxCtx.h"
#include "engine/jobs/GroupJobs.h"
#include "engine/jobs/GroupWalk.h"
#include "engine/jobs/JobTrace.h"
#include "engine/jobs/repair/RecordingRepair.h"
#include "platform/LittleEndian.h"
#include "platform/VolumePath.h"
#include "storage/card/QDiskFileIO.h"
#include "storage/recorder/PZCardAVICodec.h"
#include "storage/recorder/RecorderData.h"

namespace {

constexpr uint32_t kBlockTableBytes = 32;

// Where the recording lies on the card and where its G-sensor block is, through its card file: the
// file's window is the slot nothing of the repair may leave. None when the file does not open.
std::optional<RepairTarget> FindTarget(const PZFileInfo& recording) {
  QDiskFileIO file;
  if (file.Open(recording.file.path, "w") == 0) {
    JobTrace("CSourceBoxCtx::FATDelByGroup Open File %s Failed...\n", recording.file.path.c_str());
    return std::nullopt;
  }
  RepairTarget target;
  target.start = file.GetDevicePosition();
  target.size = file.Size();
  target.fps = recording.fps;
  // the block table's second word; 0, or a table that cannot be read, means the default place
  const CardBlockLayout gsensor = *CardBlockFor(kBlockGSensor);
  uint8_t table[kBlockTableBytes];
  target.gsensorOffset = gsensor.defaultAddr;
  if (file.Seek(kCardBlockTableAt, kSeekSet) == kCardBlockTableAt && file.Read(table, sizeof table) == sizeof table) {
    const uint32_t named = platform::Le32(table + 4 * gsensor.tableSlot);
    if (named != 0) target.gsensorOffset = named;
  }
  file.Close();
  return target;
}

}  // namespace

bool FATRepairByGroup(CSourceBoxCtx& context, const GroupJobRequest* requests, int32_t count) {
  // the one message the job waits for: the main window sets up its progress before the first step
  context.Send(WM_JOB_PROGRESS);
  // the volume is opened only to learn that the card is still there; the repair writes inside the
  // recording volume, which no PC mounts
  platform::RawDevice volume;
  if (!platform::OpenVolumePath(context.VolumePath(), volume)) {
    JobTrace("CSourceBoxCtx::FATRepairByGroup Open Volume %s Failed...\n", context.VolumePath().c_str());
    return false;
  }
  const std::vector<PZFileInfo> list = context.Source()->CopyFileInfoList();
  bool deviceFailed = false;
  ForEachRecording(requests, count, [&](uint64_t i) {
    if (deviceFailed) return;
    if (i >= list.size()) {
      context.Post(WM_JOB_PROGRESS);
      return;
    }
    const std::optional<RepairTarget> target = FindTarget(list[i]);
    if (!target) return;
    const RepairResult result = RepairRecording(context, *target);
    if (result.outcome == RepairOutcome::DeviceFailed) {
      JobTrace("CSourceBoxCtx::FATRepairByGroup %s: the card could not be read or written\n", list[i].file.path.c_str());
      deviceFailed = true;
      return;
    }
    if (result.outcome == RepairOutcome::Refused) {
      JobTrace("CSourceBoxCtx::FATRepairByGroup %s refused, nothing written\n", list[i].file.path.c_str());
      return;
    }
    context.Post(WM_JOB_PROGRESS);
  });
  volume.Close();
  if (deviceFailed) return false;
  context.Post(WM_REPAIR_DONE);
  context.Post(WM_JOB_FINISHED);
  return true;
}
