/*
 * Turns each measurement into a skip plan: the new rate replaces one slot, the average over the
 * slots is lowered while little video is queued, and the result is compared with the recording's
 * frame rate.
 */
#include "engine/player/ReadRate.h"

namespace {
constexpr uint32_t kQueueSecondsEnough = 8;  // below this many queued seconds the estimate is lowered
constexpr int32_t kQueueSecondsBias = 10;
constexpr int32_t kEstimateFloor = 10;
}  // namespace

void ReadRate::Fill(uint32_t fps) { m_slots.fill(fps); }

uint32_t ReadRate::Average() const {
  uint64_t sum = 0;
  for (uint32_t v : m_slots) sum += v;
  return static_cast<uint32_t>(sum / kSlots);
}

ReadRate::Skips ReadRate::Measure(uint32_t frames, uint32_t ms, uint32_t videoCount, uint32_t fpsWall, uint32_t fps) {
  const float seconds = static_cast<float>(ms) / 1000.0f;
  const auto rate = static_cast<uint32_t>(static_cast<float>(frames) / seconds);
  m_cursor = (m_cursor + 1) % kSlots;
  m_slots[static_cast<size_t>(m_cursor)] = rate;

  const uint32_t average = Average();
  const uint32_t secs = videoCount / (fpsWall ? fpsWall : 1);
  int64_t estimate = average;
  // Signed 64-bit, so a low average can drop below zero here before the floor lifts it to 10.
  // Average 30 with 2 seconds queued gives 22; at 30 fps, every becomes 30 / 8 = 3.
  if (secs < kQueueSecondsEnough) estimate = static_cast<int64_t>(average) + secs - kQueueSecondsBias;
  if (estimate <= kEstimateFloor) estimate = kEstimateFloor;

  Skips skips;
  const auto est = static_cast<uint32_t>(estimate);
  if (est < fps / 2) {
    skips.perRead = fps / est + 1;
  } else if (est < fps) {
    skips.every = fps / (fps - est);
  }
  return skips;
}
