#include "engine/jobs/kml/KmlFix.h"

#include "engine/jobs/JobConversions.h"

std::optional<KmlPoint> KmlPointOf(const GpsRawRecord& r, KmlTrackSource source) {
  const bool degreesAndMinutes = r.status == 'A' || (r.status == 'C' && source == KmlTrackSource::Recordings);
  if (degreesAndMinutes) {
    return KmlPoint{NmeaToDegrees(r.lonWhole, r.lonFraction, r.lonDigits, r.lonHemisphere),
                    NmeaToDegrees(r.latWhole, r.latFraction, r.latDigits, r.latHemisphere)};
  }
  // decimal degrees: only 'S' and 'W' turn them negative, so a missing hemisphere keeps them positive
  if (r.status == 'B') {
    return KmlPoint{DecimalDegrees(r.lonWhole, r.lonFraction, r.lonDigits, r.lonHemisphere),
                    DecimalDegrees(r.latWhole, r.latFraction, r.latDigits, r.latHemisphere)};
  }
  return std::nullopt;
}
