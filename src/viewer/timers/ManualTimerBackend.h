// Window timers that move only when told to: Advance(ms) runs every tick that falls due in that
// time, in time order, as a window's timers would tick (a tick may start and stop timers).
#pragma once

#include <cstdint>
#include <map>

#include "viewer/timers/TimerBackend.h"

namespace viewer {

class ManualTimerBackend : public TimerBackend {
 public:
  void Start(int id, int intervalMs) override;
  void Stop(int id) override { timers_.erase(id); }
  bool IsRunning(int id) const override { return timers_.count(id) != 0; }
  int Interval(int id) const override;

  void Advance(uint64_t ms);
  uint64_t Now() const { return now_; }

 private:
  struct Timer {
    int interval;
    uint64_t due;
  };
  std::map<int, Timer> timers_;
  uint64_t now_ = 0;
};

}  // namespace viewer
