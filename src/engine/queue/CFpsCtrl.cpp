#include "engine/queue/CFpsCtrl.h"

#include "platform/Clock.h"
#include "platform/Trace.h"

namespace {
double PeriodOf(double fps) { return fps > 0 ? 1000.0 / fps : 0; }
}  // namespace

CFpsCtrl::CFpsCtrl(double fps) : m_dPeriod(PeriodOf(fps)) {}

int CFpsCtrl::Wait(double durationMs) {
  const uint64_t now = platform::SteadyMilliseconds();
  if (!m_bStarted) {
    // the clock counts from an arbitrary start: the first frame anchors the due time to it
    m_dCheck = static_cast<double>(now);
    m_bStarted = 1;
  }
  m_dCheck += durationMs;
  const int wait = static_cast<int>(m_dCheck - static_cast<double>(now));
  KRB_TRACE("CFpsCtrl: dwTick=%u m_dCheck=%lf dur=%lf \n", static_cast<unsigned>(now), m_dCheck, durationMs);
  if (wait > 1) m_event.Wait(static_cast<uint32_t>(wait));
  return wait;
}

void CFpsCtrl::SetFps(double fps) {
  m_dPeriod = PeriodOf(fps);
  m_event.Set();
}
