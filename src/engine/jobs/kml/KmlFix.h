// Which GPS records become coordinate lines of a KML track, and where they lie. The two KML jobs take
// different statuses: the recordings' records 'A' and 'C' are degrees and minutes, the GPS log's 'C'
// is not written; 'B' is decimal degrees in both.
#pragma once

#include <optional>

#include "storage/recorder/RecorderData.h"

enum class KmlTrackSource { Recordings, GpsLog };

struct KmlPoint {
  double longitude;
  double latitude;
};

// The point of a record, or none when the track leaves it out ('V' and every other status).
std::optional<KmlPoint> KmlPointOf(const GpsRawRecord& record, KmlTrackSource source);
