#include <vector>

#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/jobs/CSourceBoxCtx.h"
#include "engine/jobs/GroupJobs.h"
#include "engine/jobs/kml/GpsLogFile.h"
#include "engine/jobs/kml/GpsLogTracks.h"
#include "storage/card/QDiskFileIO.h"

// Runs to its end once started: it posts no progress and is not stopped early.
bool KMLByGPSLog(CSourceBoxCtx& context, const GroupJobRequest* requests, int32_t) {
  QDiskFileIO log;
  if (OpenGpsLog(log)) {
    const std::vector<GPSLOG_LIST> blocks = context.Owner() ? context.Owner()->m_GpsLogBlocks : std::vector<GPSLOG_LIST>{};
    WriteGpsLogTracks(log, blocks, RequestPath(requests[0]));
    log.Close();
  }
  context.Post(WM_JOB_FINISHED);
  return true;
}
