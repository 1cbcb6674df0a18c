/*
 * Simulated time jumps from one due tick to the next, so timer behaviour can be run without
 * waiting.
 */
#include "viewer/timers/ManualTimerBackend.h"

#include <algorithm>

namespace viewer {

void ManualTimerBackend::Start(int id, int intervalMs) {
  // An interval of 0 would stay due for ever and Advance would never end.
  const int interval = std::max(intervalMs, 1);
  timers_[id] = Timer{interval, now_ + uint64_t(interval)};
}

int ManualTimerBackend::Interval(int id) const {
  auto it = timers_.find(id);
  return it == timers_.end() ? 0 : it->second.interval;
}

void ManualTimerBackend::Advance(uint64_t ms) {
  const uint64_t until = now_ + ms;
  for (;;) {
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
      if (it->second.due <= until && (next == timers_.end() || it->second.due < next->second.due)) next = it;
    if (next == timers_.end()) break;
    const int id = next->first;
    now_ = next->second.due;
    // Rescheduled before the tick, because the handler may stop this timer and erase its entry.
    next->second.due += uint64_t(next->second.interval);
    Tick(id);
  }
  now_ = until;
}

}  // namespace viewer
