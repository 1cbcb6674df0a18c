// An auto-reset event: Set lets exactly one wait pass (or the next one, when nobody waits), and the
// passing wait resets it. The frame queues' flow control, the frame pacer and the sound buffer's
// position notifications use it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

class Event {
 public:
  static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // True when the event was set within timeoutMs (kInfinite waits without limit); resets it.
  bool Wait(uint32_t timeoutMs);

 private:
  std::mutex lock_;
  std::condition_variable set_;
  bool signalled_ = false;
};

}  // namespace platform
