// The replaceable steady clock: milliseconds since an arbitrary start, 64-bit, never wrapping.
// Tests install a clock of their own so that no test depends on how fast the machine is.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace platform {

uint64_t SteadyMilliseconds();

using ClockSource = std::function<uint64_t()>;

// Installs source as the clock for the lifetime of the object, then puts back the one before it.
class ScopedClock {
 public:
  explicit ScopedClock(ClockSource source);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  ClockSource previous_;
};

// A clock that moves only when told to.
class ManualClock {
 public:
  explicit ManualClock(uint64_t startMs = 0) : now_(startMs) {}
  uint64_t Now() const { return now_.load(); }
  void Advance(uint64_t ms) { now_ += ms; }
  void Set(uint64_t ms) { now_ = ms; }
  ClockSource Source() { return [this] { return now_.load(); }; }

 private:
  std::atomic<uint64_t> now_;
};

}  // namespace platform
