/*
 * Splits a list of log blocks into one KML document per day. The writer keeps a single document
 * open while successive blocks share a day, and closes it when the day changes or the list ends.
 * Each block's records are read from the log by offset, and those that yield a point are written
 * as fixes. A failure costs only its own document: the first failed path is remembered and the
 * walk goes on.
 */
#include "engine/jobs/kml/GpsLogTracks.h"

#include <ctime>
#include <optional>

#include "engine/jobs/JobConversions.h"
#include "engine/jobs/JobTrace.h"
#include "engine/jobs/kml/GpsLogFile.h"
#include "engine/jobs/kml/KmlDocument.h"
#include "engine/jobs/kml/KmlFix.h"

namespace {

std::string Format(const std::tm& local, const char* format) {
  char text[32];
  const size_t n = std::strftime(text, sizeof text, format, &local);
  return std::string(text, n);
}

// The fixes of one block, in record order. A record that cannot be read whole ends the block: the
// ones behind it lie further out still.
void WriteBlock(FileIOInstance& log, const GPSLOG_LIST& block, KmlDocument& document) {
  // The division drops a partial record: 100 bytes give 3 records, at the block's offset plus 0,
  // 32 and 64.
  for (uint32_t j = 0; j < block.size / GpsRawRecord::kSize; ++j) {
    const std::optional<GpsLogRecord> record =
        ReadGpsLogRecord(log, uint64_t{block.offset} + uint64_t{j} * GpsRawRecord::kSize);
    if (!record) return;
    if (const std::optional<KmlPoint> p = KmlPointOf(record->fix, KmlTrackSource::GpsLog))
      document.WriteFix(p->longitude, p->latitude);
  }
}

}  // namespace

GpsLogDay GpsLogDayOf(const std::array<uint8_t, 6>& date) {
  const auto t = static_cast<std::time_t>(RecDateToTime(date.data()));
  std::tm local{};
  if (!localtime_r(&t, &local)) return {};
  return {Format(local, "%Y/%m/%d"), Format(local, "%Y%m%d")};
}

std::string GpsLogDocumentPath(const std::string& prefix, const GpsLogDay& day) {
  return prefix + "Gps_Log" + day.fileDay + ".kml";
}

std::optional<std::string> WriteGpsLogTracks(FileIOInstance& log, const std::vector<GPSLOG_LIST>& blocks,
                                             const std::string& prefix) {
  KmlDocument document;
  std::optional<std::string> lastDay, notWritten;
  const auto closeDocument = [&] {
    // Nothing is open before the first day or after a failed Create, so only a failed Close goes
    // on to be reported.
    if (!document.IsOpen() || document.Close()) return;
    JobTrace("CSourceBoxCtx::KMLByGPSLog - writing %s failed\n", document.Path().c_str());
    if (!notWritten) notWritten = document.Path();
  };
  for (const GPSLOG_LIST& block : blocks) {
    const GpsLogDay day = GpsLogDayOf(block.date);
    // An empty lastDay differs from every text, so the first block always starts a document. It is
    // set before Create, so a failed day is not tried again for its next block.
    if (day.text != lastDay) {
      lastDay = day.text;
      closeDocument();
      const std::string path = GpsLogDocumentPath(prefix, day);
      if (!document.Create(path, day.text)) {
        JobTrace("CSourceBoxCtx::KMLByGPSLog - create %s failed\n", path.c_str());
        if (!notWritten) notWritten = path;
      }
    }
    // Blocks of a day whose document could not be created are skipped here.
    if (document.IsOpen()) WriteBlock(log, block, document);
  }
  // No later day follows to close the last document.
  closeDocument();
  return notWritten;
}
