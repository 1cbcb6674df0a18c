// The GPS fixes of the recording that plays, and the cursor that walks them in step with the frames
// shown: each fix is reported once, at the first frame that reaches it; frames between fixes report
// nothing; the last fix is reported with every later frame for 60 frames and then turns into "no fix".
// Used by one thread at a time (the thread that opens recordings and shows their frames).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/ctrl/GpsValEntry.h"
#include "engine/queue/Frame.h"

class PZCodecInstance;

// Frames after the last fix during which it is still reported.
constexpr uint32_t kLastFixHeldFrames = 60;

class GpsTrack {
 public:
  // The fixes of the recording behind data, in file order; the cursor on the first.
  void Load(PZCodecInstance& data);
  void Clear();
  // The GPS status of frame (kGpsNone, kGpsFix, kGpsNoFix) with, for a fix, its values copied into
  // the descriptor; moves the cursor on.
  void Report(uint32_t frame, _frame_t* descriptor);
  // After a jump: the cursor on the last fix not after frame (the first fix when all lie after it).
  void PlaceAt(uint32_t frame);

  bool Empty() const { return fixes_.empty(); }
  const std::vector<_GpsValEntry>& Fixes() const { return fixes_; }
  size_t Cursor() const { return cursor_; }

 private:
  std::vector<_GpsValEntry> fixes_;
  size_t cursor_ = 0;
};
