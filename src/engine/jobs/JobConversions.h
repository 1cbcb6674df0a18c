// Conversions the group jobs share: the recorder's NMEA-style coordinates to degrees (the KML jobs;
// the side data's conversion, one for the whole engine) and its six-byte dates to time values (the
// save job, the KML export of the GPS log).
#pragma once

#include <cstdint>

#include "engine/sidedata/GpsFix.h"

// date: {year - 2000, month 1-12, day, hour, minute, second} of local time. Seconds since 1970-01-01
// UTC, the C runtime deciding daylight saving; -1 when the date cannot be represented.
int64_t RecDateToTime(const uint8_t date[6]);
