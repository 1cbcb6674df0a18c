#include <vector>

#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/jobs/CSourceBoxCtx.h"
#include "engine/jobs/GroupJobs.h"
#include "engine/jobs/kml/GpsLogFile.h"
#include "engine/jobs/kml/GpsLogTracks.h"
#include "storage/card/QDiskFileIO.h"

// Runs to its end once started: it posts no progress and is not stopped early. A document that could
// not be written whole ends it with that failure, naming the document.
bool KMLByGPSLog(CSourceBoxCtx& context, const GroupJobRequest* requests, int32_t) {
  QDiskFileIO log;
  std::optional<std::string> notWritten;
  if (OpenGpsLog(log)) {
    const std::vector<GPSLOG_LIST> blocks = context.Owner() ? context.Owner()->m_GpsLogBlocks : std::vector<GPSLOG_LIST>{};
    notWritten = WriteGpsLogTracks(log, blocks, RequestPath(requests[0]));
    log.Close();
  }
  if (notWritten)
    context.PostFileFailure(kJobKmlNotWritten, *notWritten);
  else
    context.Post(WM_JOB_FINISHED);
  return true;
}
