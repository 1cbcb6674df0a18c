// The window timers on Qt's precise timers, one per id, ticking on the UI thread.
#pragma once

#include <QTimer>
#include <map>
#include <memory>

#include "viewer/timers/TimerBackend.h"

namespace viewer {

class QtTimerBackend : public TimerBackend {
 public:
  void Start(int id, int intervalMs) override;
  void Stop(int id) override;
  bool IsRunning(int id) const override;
  int Interval(int id) const override;

 private:
  std::map<int, std::unique_ptr<QTimer>> timers_;
};

}  // namespace viewer
