#include "platform/TimeZone.h"

#include <cstdlib>
#include <ctime>
#include <mutex>

namespace platform {
namespace {

// tzset and the globals it fills are process-wide.
std::mutex& ZoneLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

long StandardTimeBiasMinutes() {
  std::lock_guard<std::mutex> guard(ZoneLock());
  ::tzset();
  // glibc's timezone: seconds west of UTC of standard time, whatever the season (tm_gmtoff would
  // give the offset in force now, summer time included).
  return ::timezone / 60;
}

ScopedTimeZone::ScopedTimeZone(const std::string& tz) {
  std::lock_guard<std::mutex> guard(ZoneLock());
  if (const char* old = std::getenv("TZ")) {
    hadValue_ = true;
    oldValue_ = old;
  }
  ::setenv("TZ", tz.c_str(), 1);
  ::tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  std::lock_guard<std::mutex> guard(ZoneLock());
  if (hadValue_)
    ::setenv("TZ", oldValue_.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

}  // namespace platform
