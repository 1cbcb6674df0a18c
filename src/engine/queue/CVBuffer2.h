// The video frame queue: descriptors of two video types only, emptied as a whole when it holds more
// than its limit; with flow control on, a producer far ahead of the audio queue waits for a Pop.
#pragma once

#include "engine/queue/CBuffer2.h"

// The descriptor limit, from the constructor and the controller's m_nVBufLimit.
constexpr uint32_t kVideoDescriptorLimit = 3600;

class CVBuffer2 : public CBuffer2, public CCritSecs {
 public:
  // The video types the descriptor queue takes; descriptors of other types pass without being queued.
  static constexpr uint32_t kQueuedTypeA = 16;
  static constexpr uint32_t kQueuedTypeB = 32;

  CVBuffer2() = default;
  ~CVBuffer2() override = default;

  bool Push(_frame_t* frame) override;
  bool Pop(_frame_t* out) override;

  void SetLimit(uint32_t limit);
  uint32_t GetLimit();

 protected:
  CCritSecs& Section() override { return *this; }

 private:
  uint32_t m_limit = kVideoDescriptorLimit;
};
