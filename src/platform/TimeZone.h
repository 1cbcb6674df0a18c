// The PC's time zone as the card's settings sector stores it: the standard-time offset from UTC. The
// recorder applies daylight saving on its own, so the offset of summer time must not reach the card.
#pragma once

#include <string>

namespace platform {

// Minutes west of UTC of the local standard time (positive west of Greenwich, as a time-zone bias).
// Reads the zone afresh (TZ, else the system's zone) on every call.
long StandardTimeBiasMinutes();

// Sets TZ for the lifetime of the object and puts back the zone before it; tests choose a zone this way.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& tz);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  bool hadValue_ = false;
  std::string oldValue_;
};

}  // namespace platform
