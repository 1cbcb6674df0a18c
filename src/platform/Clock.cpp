/*
 * Tells the time from an installed source, or from the system's steady clock when the source is
 * empty; one mutex guards it.
 */
#include "platform/Clock.h"

#include <chrono>
#include <mutex>

namespace platform {
namespace {

std::mutex& ClockLock() {
  static std::mutex lock;
  return lock;
}

ClockSource& Installed() {
  static ClockSource source;
  return source;
}

uint64_t SystemSteadyMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

uint64_t SteadyMilliseconds() {
  ClockSource source;
  {
    // The source is copied under the lock and called outside it, so a source may use this clock
    // itself without deadlock.
    std::lock_guard<std::mutex> guard(ClockLock());
    source = Installed();
  }
  return source ? source() : SystemSteadyMs();
}

ScopedClock::ScopedClock(ClockSource source) {
  std::lock_guard<std::mutex> guard(ClockLock());
  previous_ = std::move(Installed());
  Installed() = std::move(source);
}

// Nested clocks must end in reverse order, as each puts back what it found.
ScopedClock::~ScopedClock() {
  std::lock_guard<std::mutex> guard(ClockLock());
  Installed() = std::move(previous_);
}

}  // namespace platform
