// Rebuilds, in place on the card, a recording that the recorder did not close (the card pulled or the
// power cut while recording): its movie data stands, its index does not. The chunk headers are walked
// sector by sector from offset 512, a new "idx1" index is written behind the movie data, the frame
// counts are patched into the first sector and the G-sensor block is cleared.
//
// Everything it derives from the card stays inside the recording's own slot: a G-sensor block, movie
// list or index that would reach outside it (or a clear that would cover the first sector) refuses
// the recording before anything is written to it. The whole movie data is walked before the first
// write, so that a refusal leaves the recording untouched.
#pragma once

#include <cstdint>

#include "storage/card/StoReader.h"

// Places of a card recording the repair reads and writes, counted from its first byte (the others are
// in PZCardAVICodec.h).
constexpr uint32_t kCardVideoLengthAt = 140;  // u32 length of the video stream header, in frames
constexpr uint32_t kCardAudioLengthAt = 408;  // u32 length of the audio stream header, in audio blocks
constexpr uint32_t kCardMovieDataAt = 512;    // the first chunk of the movie data
// The G-sensor block the repair clears.
constexpr uint32_t kRepairGSensorClearBytes = 0x8000;
// The audio length patched in assumes 30 frames and 32 audio blocks a second.
constexpr double kRepairAssumedFps = 30.0;
constexpr double kRepairAudioBlocksPerSecond = 32.0;

// One recording on the card as the repair sees it.
struct RepairTarget {
  uint64_t start = 0;          // its first byte on the card
  uint64_t size = 0;           // its slot: nothing at or beyond start + size is touched
  uint32_t gsensorOffset = 0;  // the G-sensor block, from start
  uint32_t fps = 0;            // frames per second, from the recording list
};

enum class RepairOutcome {
  Repaired,
  Refused,       // the card's data lead outside the slot: nothing was written
  DeviceFailed,  // a read or write of the card failed; the recording may be half written
};

struct RepairResult {
  RepairOutcome outcome = RepairOutcome::Refused;
  uint32_t frames = 0;   // the frame count written
  uint32_t entries = 0;  // the index entries written
};

RepairResult RepairRecording(CStoReader& device, const RepairTarget& target);
