/*
 * Converts raw records one by one into fixes with common units, the status character choosing the
 * formula and the use choosing which records count. AppendGpsFixes reads, parses and converts,
 * adding to the caller's list without clearing it, so several recordings can be gathered in one.
 */
#include "engine/sidedata/GpsFix.h"

#include <cmath>

#include "storage/recorder/PZCodecInstance.h"

namespace {

// The digit count preserves leading zeros: 38 with 3 digits is 0.038, not 0.38.
double Fraction(uint32_t fraction, uint32_t digits) { return fraction / std::pow(10.0, digits); }

}  // namespace

double NmeaToDegrees(uint32_t whole, uint32_t fraction, uint32_t digits, char hemisphere) {
  // The integer division separates degrees from minutes: 4807 with fraction 038 gives 48 + 7.038 /
  // 60 = 48.1173.
  const double degrees = whole / 100 + (whole % 100 + Fraction(fraction, digits)) / 60.0;
  return hemisphere == 'N' || hemisphere == 'E' ? degrees : -degrees;
}

double DecimalDegrees(uint32_t whole, uint32_t fraction, uint32_t digits, char hemisphere) {
  const double degrees = whole + Fraction(fraction, digits);
  // An unexpected letter leaves the value positive here, whereas NmeaToDegrees makes it negative.
  return hemisphere == 'S' || hemisphere == 'W' ? -degrees : degrees;
}

std::optional<_GpsValEntry> ConvertGpsRecord(const GpsRawRecord& r, GpsUse use) {
  _GpsValEntry e;
  // The time of a fix is a frame number, which GpsTrack compares with the frame shown.
  e.time = r.frame;
  const double speed = r.speedWhole + Fraction(r.speedFraction, r.speedDigits);
  switch (r.status) {
    case 'A':
    case 'C':
      if (r.status == 'C' && use == GpsUse::Track) return std::nullopt;
      e.valid = 1;
      e.latitude = NmeaToDegrees(r.latWhole, r.latFraction, r.latDigits, r.latHemisphere);
      e.longitude = NmeaToDegrees(r.lonWhole, r.lonFraction, r.lonDigits, r.lonHemisphere);
      e.speed = r.status == 'A' ? speed * kKnotsToKmh : speed;
      e.course = r.course;
      return e;
    case 'B':
      e.valid = 1;
      e.latitude = DecimalDegrees(r.latWhole, r.latFraction, r.latDigits, r.latHemisphere);
      e.longitude = DecimalDegrees(r.lonWhole, r.lonFraction, r.lonDigits, r.lonHemisphere);
      e.speed = speed;
      e.course = r.course;
      return e;
    case 'V':
      if (use == GpsUse::Track) return std::nullopt;
      // Only the time and the flag are filled in; readers must test valid before using the
      // position.
      e.valid = 0;
      return e;
    default:
      return std::nullopt;
  }
}

void AppendGpsFixes(PZCodecInstance& data, GpsUse use, std::vector<_GpsValEntry>* fixes) {
  uint32_t size = 0;
  uint8_t* raw = data.ReadGPSData(&size);
  if (raw) {
    for (const GpsRawRecord& r : ParseGpsRecords(raw, size))
      if (std::optional<_GpsValEntry> e = ConvertGpsRecord(r, use)) fixes->push_back(*e);
  }
  data.FreeData(raw);
}
