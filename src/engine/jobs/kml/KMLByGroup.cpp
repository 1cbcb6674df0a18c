#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "engine/ctrl/EngineMessages.h"
#include "engine/jobs/CSourceBoxCtx.h"
#include "engine/jobs/GroupJobs.h"
#include "engine/jobs/JobTrace.h"
#include "engine/jobs/kml/KmlDocument.h"
#include "engine/jobs/kml/KmlFix.h"
#include "storage/recorder/PZCodecInstance.h"

namespace {

// The group's name text: the 8-bit text that stands from code unit 254 of the request's path field,
// up to its first zero byte and never beyond the field. The main window zero-fills its requests and
// their paths are shorter, so it is empty for them.
constexpr size_t kGroupNameUnit = 254;

std::string GroupNameText(const GroupJobRequest& request) {
  const auto* bytes = reinterpret_cast<const char*>(request.path + kGroupNameUnit);
  const size_t room = (kRequestPathUnits - kGroupNameUnit) * sizeof(char16_t);
  return std::string(bytes, strnlen(bytes, room));
}

// Every whole record of the recording, in file order.
void WriteRecordingFixes(PZCodecInstance& data, KmlDocument& document) {
  uint32_t size = 0;
  uint8_t* raw = data.ReadGPSData(&size);
  if (!raw) return;
  for (const GpsRawRecord& r : ParseGpsRecords(raw, size))
    if (const std::optional<KmlPoint> p = KmlPointOf(r, KmlTrackSource::Recordings)) document.WriteFix(p->longitude, p->latitude);
  data.FreeData(raw);
}

}  // namespace

// A document not written whole is removed (KmlDocument) and passed over; the job then ends with that
// failure in place of WM_JOB_FINISHED, naming the first such document, so that no failure reads as
// success. The documents written whole stay, also those of a job stopped by the user.
bool KMLByGroup(CSourceBoxCtx& context, const GroupJobRequest* requests, int32_t count) {
  context.WaitForStart("CSourceBoxCtx::KMLByGroup - Thread is not IsActive\n");
  JobSource* source = context.Source();
  if (!source) {
    JobTrace("CSourceBoxCtx::KMLByGroup - player_inst==NULL");
    return false;
  }
  context.Post(WM_JOB_PROGRESS);
  PZCodecInstance* last = nullptr;
  std::optional<std::string> notWritten;
  for (int32_t g = 0; g < count; ++g) {
    const GroupJobRequest& request = requests[g];
    const std::string path = RequestPath(request) + ".kml";
    KmlDocument document;
    if (!document.Create(path, GroupNameText(request))) {
      JobTrace("CSourceBoxCtx::KMLByGroup - create %s failed\n", path.c_str());
      if (!notWritten) notWritten = path;
    } else {
      for (int32_t j = 0; j < request.count; ++j) {
        const int64_t index = int64_t{request.first} + j;
        last = nullptr;
        if (index <= INT32_MAX) source->OpenSideDataCodec(static_cast<int>(index), &last);
        if (!last) {
          JobTrace("CSourceBoxCtx::KMLByGroup - codec==NULL , index = %d \n", j);
        } else {
          WriteRecordingFixes(*last, document);
        }
        if (context.IsStopRequested()) {
          JobTrace("CSourceBoxCtx::KMLByGroup - !m_running 4\n");
          break;
        }
      }
      if (!document.Close()) {
        JobTrace("CSourceBoxCtx::KMLByGroup - writing %s failed\n", path.c_str());
        if (!notWritten) notWritten = path;
      }
    }
    context.Post(WM_JOB_PROGRESS);
    if (context.IsStopRequested()) {
      JobTrace("FATSaveByGroup - !m_running 5\n");
      break;
    }
  }
  if (last) source->ReleaseSideDataCodec(last);
  if (notWritten)
    context.PostFileFailure(kJobKmlNotWritten, *notWritten);
  else
    context.Post(WM_JOB_FINISHED);
  return true;
}
