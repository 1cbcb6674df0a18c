// The repair and KML-export functions of the flat interface, on g_pCtrl.
#include <memory>

#include "engine/pz/PZ.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/pz/PZGroupJob.h"

bool PZ_RepairByGroup(const void*, const GroupJobRequest* requests, uint32_t count, uint32_t option) {
  return StartGroupJobOnGlobalController(requests, count, AVI_EVENT_REPAIR_BY_GROUP, option);
}

bool PZ_KMLByGroup(const void*, const GroupJobRequest* requests, uint32_t count, uint32_t option) {
  return StartGroupJobOnGlobalController(requests, count, AVI_EVENT_KML_BY_GROUP, option);
}

bool PZ_KMLByGPSLog(const std::string& outputPath, std::vector<GPSLOG_LIST> blocks) {
  PZCtrl* ctrl = g_pCtrl.load();
  // a job still held may be the export reading the blocks now
  if (!ctrl || ctrl->m_JobCtx.IsJobHeld()) return false;
  auto request = std::make_unique<GroupJobRequest[]>(1);
  // a path cut to the request's length would name another file
  if (!SetRequestPath(request[0], outputPath)) return false;
  ctrl->m_GpsLogBlocks = std::move(blocks);
  // the request block is the job's, released when the job is closed
  return ctrl->BackupFATByGroup(std::move(request), 0, AVI_EVENT_KML_BY_GPSLOG, 0);
}
