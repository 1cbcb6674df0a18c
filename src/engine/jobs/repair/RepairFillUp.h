// The fill-up of a short second: a recording at more than 20 frames per second whose second holds
// fewer video chunks than its frame rate gets as many index entries as the rate, some of the video
// chunks repeated, spread evenly over the second, so that players which count entries for time keep
// their pace.
#pragma once

#include <cstdint>
#include <vector>

// The pending list of one second's video entries and the audio entry behind them.
constexpr uint32_t kRepairPendingEntries = 64;
// A second is filled up only at more than this many frames per second...
constexpr uint32_t kFillUpAboveFps = 20;
// ... and only where the filled second and its audio entry fit the pending list.
constexpr uint32_t kFillUpMaxFps = kRepairPendingEntries - 1;

// Whether a second of count video chunks in front of its audio chunk is filled up at fps: more than
// 20 and at most 63 frames per second, and at least one chunk to repeat but fewer than fps.
bool FillUpApplies(uint32_t count, uint32_t fps);

// For each of the fps entries of the filled second, which of the count video chunks (0 .. count - 1)
// it names, in order. The spread is computed in double precision: single precision moves repeats for
// hundreds of (rate, count) pairs. Empty when the fill-up does not apply.
std::vector<uint32_t> FillUpSources(uint32_t count, uint32_t fps);
