// The frame pacer: keeps a due time that advances by one frame duration per frame and waits until it
// comes; a new frame rate ends a wait early. The controller makes one per channel.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Event.h"

class CFpsCtrl {
 public:
  explicit CFpsCtrl(double fps);
  virtual ~CFpsCtrl() = default;
  CFpsCtrl(const CFpsCtrl&) = delete;
  CFpsCtrl& operator=(const CFpsCtrl&) = delete;

  // Advances the due time by durationMs and waits until the clock reaches it (only when that is more
  // than 1 ms away). Returns the milliseconds it meant to wait (negative: late).
  int Wait(double durationMs);
  // Recomputes the frame period and ends a wait under way.
  void SetFps(double fps);

  double Period() const { return m_dPeriod.load(); }
  double Due() const { return m_dCheck; }

 private:
  uint8_t m_bStarted = 0;  // the due time was taken from the clock at the first frame
  double m_dCheck = 0;     // due time, ms on the steady clock
  std::atomic<double> m_dPeriod{0};  // frame period, ms; SetFps may come from another thread
  platform::Event m_event;
};
