// The audio frame queue: at most 120 chunks (a full queue is emptied and the new chunk dropped); with
// flow control on, a producer with 15 or more chunks queued waits for a Pop. Pop repeats each chunk
// for slow play: speed codes 6 to 9 deliver it 2 to 5 times.
#pragma once

#include "engine/queue/CBuffer2.h"

class CABuffer2 : public CBuffer2, public CCritSecs {
 public:
  static constexpr uint32_t kMaxChunks = 120;

  CABuffer2() = default;
  ~CABuffer2() override = default;

  bool Push(_frame_t* frame) override;
  // The speed code found in out before the call decides how often the oldest chunk is delivered.
  bool Pop(_frame_t* out) override;

 protected:
  CCritSecs& Section() override { return *this; }
};
