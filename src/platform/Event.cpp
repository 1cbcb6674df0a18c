/*
 * Keeps one flag under a mutex. Several Set calls before a Wait merge into one, since the flag
 * does not count.
 */
#include "platform/Event.h"

#include <chrono>

namespace platform {

void Event::Set() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    signalled_ = true;
  }
  set_.notify_one();
}

void Event::Reset() {
  std::lock_guard<std::mutex> guard(lock_);
  signalled_ = false;
}

bool Event::Wait(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> guard(lock_);
  if (timeoutMs == kInfinite) {
    // The predicate lets an earlier Set pass at once and ignores spurious wake-ups.
    set_.wait(guard, [this] { return signalled_; });
  } else if (!set_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return signalled_; })) {
    return false;
  }
  signalled_ = false;
  return true;
}

}  // namespace platform
