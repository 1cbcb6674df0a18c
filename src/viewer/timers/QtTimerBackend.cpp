/*
 * Each id gets a QTimer on first start, which is kept and reused until the backend goes.
 */
#include "viewer/timers/QtTimerBackend.h"

namespace viewer {

void QtTimerBackend::Start(int id, int intervalMs) {
  std::unique_ptr<QTimer>& timer = timers_[id];
  // Connecting only on creation keeps a restarted timer from ticking twice per interval.
  if (!timer) {
    timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, [this, id] { Tick(id); });
  }
  timer->start(intervalMs);
}

// The QTimer is stopped, not deleted, so a handler may stop its own timer.
void QtTimerBackend::Stop(int id) {
  auto it = timers_.find(id);
  if (it != timers_.end()) it->second->stop();
}

bool QtTimerBackend::IsRunning(int id) const {
  auto it = timers_.find(id);
  return it != timers_.end() && it->second->isActive();
}

int QtTimerBackend::Interval(int id) const { return IsRunning(id) ? timers_.at(id)->interval() : 0; }

}  // namespace viewer
