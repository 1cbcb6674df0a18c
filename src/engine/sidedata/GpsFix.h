// GPS fixes from the recorder's raw records: positions in degrees, speed in km/h, course in degrees.
// The status character of a record tells its form: 'A' degrees and minutes with the speed in knots,
// 'C' degrees and minutes in km/h, 'B' decimal degrees in km/h, 'V' no fix.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/ctrl/GpsValEntry.h"
#include "storage/recorder/RecorderData.h"

class PZCodecInstance;

constexpr double kKnotsToKmh = 1.852;

// The two users of the records differ in what they keep: the player's list of the open recording keeps
// 'A', 'C', 'B' and, as "no fix", 'V' records; the track of a range of recordings only 'A' and 'B'.
enum class GpsUse { Playing, Track };

// dddmm.mmmm: trunc(W / 100) + ((W mod 100) + F / 10^D) / 60, negative unless the hemisphere is 'N'
// or 'E' (a lower-case letter counts as neither).
double NmeaToDegrees(uint32_t whole, uint32_t fraction, uint32_t digits, char hemisphere);
// W + F / 10^D, negative for 'S' and 'W'.
double DecimalDegrees(uint32_t whole, uint32_t fraction, uint32_t digits, char hemisphere);

// The fix a record gives for that use, or none when the use passes it over.
std::optional<_GpsValEntry> ConvertGpsRecord(const GpsRawRecord& record, GpsUse use);

// Reads the recording's GPS records through its recorder-data interface and appends their fixes in
// file order (the trailing bytes of a partial record are ignored).
void AppendGpsFixes(PZCodecInstance& data, GpsUse use, std::vector<_GpsValEntry>* fixes);
