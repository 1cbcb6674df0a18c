// The window timers (SetTimer / KillTimer by id): the main window's stepping, re-layout and GPS
// timeout. The window owns one backend; Qt's timers drive the program, tests give one of their own
// that moves only when told to.
#pragma once

#include <functional>

namespace viewer {

using TimerHandler = std::function<void(int id)>;

class TimerBackend {
 public:
  virtual ~TimerBackend() = default;
  // Starts timer id with the interval, or restarts it with the new interval when it runs.
  virtual void Start(int id, int intervalMs) = 0;
  virtual void Stop(int id) = 0;
  virtual bool IsRunning(int id) const = 0;
  virtual int Interval(int id) const = 0;  // 0 when it does not run
  // The handler every tick goes to.
  void SetHandler(TimerHandler handler) { handler_ = std::move(handler); }

 protected:
  void Tick(int id) const {
    if (handler_) handler_(id);
  }

 private:
  TimerHandler handler_;
};

}  // namespace viewer
