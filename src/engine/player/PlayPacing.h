// The player's speed table and the arithmetic of pacing: when a frame is due at a speed, how many
// frames a late one stands for, how many the reader passes over at fast speeds, and the limits of the
// audio clock. Times are nanoseconds unless a name says otherwise.
#pragma once

#include <algorithm>
#include <cstdint>

constexpr int kSpeedCount = 9;
constexpr int kSpeedNormal = 4;

// The factor by which frame times are stretched: index 0 plays five times slower, index 8 five times
// faster. Index 6 is 0.33, not one third. Kept in double precision: in float, 1 / 0.2 truncates to 4.
constexpr double kSpeedFactor[kSpeedCount] = {5.0, 4.0, 3.0, 2.0, 1.0, 0.5, 0.33, 0.25, 0.2};

constexpr double SpeedFactor(int index) { return kSpeedFactor[std::clamp(index, 0, kSpeedCount - 1)]; }

// The queue factor k: how many times more frames the queues hold at a fast speed.
constexpr uint32_t QueueFactor(int index) { return index <= kSpeedNormal ? 1 : static_cast<uint32_t>(index - 3); }

// trunc(t x f): where a time stamp lies on the stretched clock.
inline int64_t Stretch(int64_t t, double f) { return static_cast<int64_t>(static_cast<double>(t) * f); }

// Frames the reader passes over between two reads at a fast speed: 1 at 0.5, 2 at 0.33, 3 at 0.25,
// 4 at 0.2, none at normal and slow speeds.
inline uint32_t Decimation(double f) {
  const int d = static_cast<int>(1.0 / f) - 1;
  return d > 0 ? static_cast<uint32_t>(d) : 0;
}

// Frames a second of wall-clock time holds at a speed; never 0 (a slow speed of a low frame rate would
// make it 0, and the reader divides by it).
inline uint32_t FpsWall(uint32_t fps, double f) { return std::max<uint32_t>(1, static_cast<uint32_t>(fps / f)); }

// One frame period on the stretched clock, never 0 (the late-frame count divides by it).
inline int64_t StretchedPeriod(int64_t duration, double f) { return std::max<int64_t>(1, Stretch(duration, f)); }

// The frames a late frame stands for: wait is its due time minus the elapsed time (negative: late).
inline uint32_t LateFrames(int64_t wait, int64_t duration, double f) {
  return wait >= 0 ? 0 : static_cast<uint32_t>(-(wait / StretchedPeriod(duration, f)));
}

// At most so many frames are passed over at one queue take: 2 at normal speed, 6 at index 8.
inline uint32_t DropLimit(double f) { return 1 + static_cast<uint32_t>(1.0 / f); }

// An audio packet more than f x 2.5 s ahead of the clock waits.
constexpr int64_t kAudioAheadNs = 2500000000;
// The audio clock's drift beyond which the play loop re-seeks (ms).
constexpr int32_t kAudioDriftLimitMs = 300;
// At a recording boundary, the next recording's first packet is announced as in time when the sound
// queued reaches to within this many ms of the video left.
constexpr int64_t kFirstAudioMarginMs = 500;

inline bool AudioTooFarAhead(int64_t aheadNs, double f) {
  return static_cast<double>(aheadNs) >= f * static_cast<double>(kAudioAheadNs);
}

// How far (ms) a packet lies ahead of the clock: trunc(A - elapsed) / trunc(f x 1,000,000).
inline int64_t AudioLeadMs(int64_t aheadNs, double f) {
  return aheadNs / std::max<int64_t>(1, static_cast<int64_t>(f * 1000000.0));
}

// The drift of the sound output against the clock: the sound queued minus the packet's lead, taken on
// 32 bits as the output reports it.
inline int32_t AudioDriftMs(uint32_t queuedMs, int64_t leadMs) {
  return static_cast<int32_t>(queuedMs - static_cast<uint32_t>(leadMs));
}

inline bool DriftNeedsSeek(int32_t driftMs) { return driftMs > kAudioDriftLimitMs || driftMs < -kAudioDriftLimitMs; }
