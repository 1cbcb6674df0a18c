// The KML export of the card's GPS log: one document per day, named by the prefix and the day, with the
// fixes of that day's blocks in list order. The blocks of one day are expected next to each other; a
// day that comes back later in the list starts its document again, which replaces the earlier one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/jobs/kml/GpsLogList.h"
#include "storage/fileio/FileIOInstance.h"

// The day of a block's date in local time: the document's name text ("%Y/%m/%d") and the day its file
// is named by ("%Y%m%d").
struct GpsLogDay {
  std::string text;
  std::string fileDay;
};
GpsLogDay GpsLogDayOf(const std::array<uint8_t, 6>& date);

// prefix + "Gps_Log" + the day + ".kml".
std::string GpsLogDocumentPath(const std::string& prefix, const GpsLogDay& day);

// Writes the documents of the blocks from log. A document that cannot be created or written whole is
// removed and passed over, its day's fixes with it: the path of the first such document, or none when
// every document was written.
std::optional<std::string> WriteGpsLogTracks(FileIOInstance& log, const std::vector<GPSLOG_LIST>& blocks,
                                             const std::string& prefix);
