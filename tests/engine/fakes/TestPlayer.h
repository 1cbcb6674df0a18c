// A player core with recording hooks for the tests: it owns two fake decoders over a FakeLibrary,
// writes down every frame shown, every packet handed on and every event, and can move a manual clock
// as frames are shown (so that a test's clock moves with the pictures and never with the machine).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/player/PlayCtrl.h"
#include "engine/fakes/FakeDecoder.h"
#include "platform/Clock.h"

namespace fakes {

struct Shown {
  uint32_t id;      // the recording, from the frame's bytes
  uint32_t number;  // the frame number the record claims
  int64_t timestamp;
  bool intact;      // the bytes are those of that frame
  uint64_t clockMs;
};

struct Handed {
  uint32_t id;     // the recording, from the packet's bytes
  uint32_t chunk;  // its number, from the bytes
  bool withData;
  uint32_t userBlockSize;
};

struct Event {
  int id;
  int64_t value;  // the number the event's data points at, or 0
};

// A sound output as the renderer behaves, on the manual clock: each packet taken is a second of
// sound behind what was taken before; one that comes when the sound has run out starts it afresh.
class OutputModel {
 public:
  explicit OutputModel(platform::ManualClock* clock) : clock_(clock) {}
  // The milliseconds queued before this packet, which is then taken.
  uint32_t Take() {
    const int64_t now = clock_ ? static_cast<int64_t>(clock_->Now()) : 0;
    int64_t queued = static_cast<int64_t>(taken_) * 1000 - (now - startMs_);
    if (taken_ == 0 || queued <= 0) {
      startMs_ = now;
      taken_ = 0;
      queued = 0;
    }
    ++taken_;
    return static_cast<uint32_t>(queued);
  }

 private:
  platform::ManualClock* clock_;
  int64_t startMs_ = 0;
  uint32_t taken_ = 0;
};

class TestPlayer : public PlayCtrl {
 public:
  explicit TestPlayer(FakeLibrary* library) : a_(library), b_(library) { SetCodecs(&a_, &b_); }
  TestPlayer(FakeLibrary* library, size_t videoRing, size_t audioRing)
      : PlayCtrl(videoRing, audioRing), a_(library), b_(library) {
    SetCodecs(&a_, &b_);
  }
  ~TestPlayer() override { Unload(); }

  // The manual clock the hooks move: videoStepMs per frame shown (0: none).
  platform::ManualClock* clock = nullptr;
  std::atomic<uint64_t> videoStepMs{0};
  // Replaces the audio output (default: the model below). Runs on the play thread.
  std::function<int(MediaPacket*, uint32_t*)> audioOutput;
  // Called with each frame shown, after it is written down (play thread or commanding thread).
  std::function<void(const MediaFrame&)> afterFrame;
  std::atomic<int> refuseFrames{0};  // so many OnVideoFrame calls answer "again"

  FakeDecoder& DecoderA() { return a_; }
  bool ThreadsAlive() const { return PlayThread::IsAlive() || ReaderThread::IsAlive() || PrefetchThread::IsAlive(); }
  FakeDecoder& DecoderB() { return b_; }

  std::vector<Shown> ShownFrames() {
    std::lock_guard<std::mutex> guard(lock_);
    return shown_;
  }
  std::vector<Handed> HandedPackets() {
    std::lock_guard<std::mutex> guard(lock_);
    return handed_;
  }
  std::vector<Event> Events() {
    std::lock_guard<std::mutex> guard(lock_);
    return events_;
  }
  std::vector<Event> EventsOf(int id) {
    std::vector<Event> out;
    for (const Event& e : Events())
      if (e.id == id) out.push_back(e);
    return out;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    shown_.clear();
    handed_.clear();
    events_.clear();
  }

  // Waits until the event has been raised count times in all; false after a generous real-time
  // guard (a hang), which no test takes for a result.
  bool WaitForEvent(int id, size_t count = 1, int guardMs = 60000) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(guardMs), [&] {
      size_t n = 0;
      for (const Event& e : events_) n += e.id == id;
      return n >= count;
    });
  }
  // The end of play: event 6, then the rewind's frame 0 shown and the player paused.
  bool WaitForEnd(int guardMs = 60000) {
    if (!WaitForEvent(kPlayerEnd, 1, guardMs)) return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
    while (GetState() != kPaused) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool WaitForFrames(size_t count, int guardMs = 60000) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(guardMs), [&] { return shown_.size() >= count; });
  }

 protected:
  int OnVideoFrame(MediaFrame* frame) override {
    if (refuseFrames.load() > 0) {
      refuseFrames.fetch_sub(1);
      return 1;
    }
    Shown s{};
    if (frame->size >= 8) {
      std::memcpy(&s.id, frame->data, 4);
      s.intact = FrameIntact(frame->data, frame->size, s.id, frame->frameNumber);
    } else {
      s.id = 0;
      s.intact = frame->size == 0;
    }
    s.number = frame->frameNumber;
    s.timestamp = frame->timestamp;
    s.clockMs = clock ? clock->Now() : 0;
    if (clock && videoStepMs.load()) clock->Advance(videoStepMs.load());
    {
      std::lock_guard<std::mutex> guard(lock_);
      shown_.push_back(s);
    }
    changed_.notify_all();
    if (afterFrame) afterFrame(*frame);
    return 0;
  }

  int OnAudioFrame(MediaPacket* packet, uint32_t* queued) override {
    Handed h{};
    if (packet->data && packet->size >= 8) {
      std::memcpy(&h.id, packet->data, 4);
      std::memcpy(&h.chunk, packet->data + 4, 4);
    }
    h.withData = packet->data != nullptr;
    h.userBlockSize = packet->userBlockSize;
    {
      std::lock_guard<std::mutex> guard(lock_);
      handed_.push_back(h);
    }
    changed_.notify_all();
    if (audioOutput) return audioOutput(packet, queued);
    if (!packet->data) return 0;
    if (!model_) model_ = std::make_unique<OutputModel>(clock);
    *queued = model_->Take();
    return 0;
  }

  int OnNotify(int event, void* data) override {
    Event e{event, 0};
    if (data && (event == kPlayerPosition || event == kPlayerFrameCount || event == kPlayerListIndex))
      e.value = *static_cast<uint32_t*>(data);
    if (data && event == kPlayerSpeed) e.value = *static_cast<int32_t*>(data);
    {
      std::lock_guard<std::mutex> guard(lock_);
      events_.push_back(e);
    }
    changed_.notify_all();
    return 0;
  }

 private:
  FakeDecoder a_, b_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Shown> shown_;
  std::vector<Handed> handed_;
  std::vector<Event> events_;
  std::unique_ptr<OutputModel> model_;  // the play thread's
};

// A test player whose frames each hold the manual clock for stepMs.
inline std::unique_ptr<TestPlayer> ClockedPlayer(FakeLibrary* library, platform::ManualClock* clock, uint64_t stepMs) {
  auto p = std::make_unique<TestPlayer>(library);
  p->clock = clock;
  p->videoStepMs = stepMs;
  return p;
}

// The play list entries of named recordings.
inline std::vector<ListFileInfo> PlayList(const std::vector<std::string>& names) {
  std::vector<ListFileInfo> list;
  for (const std::string& n : names) list.push_back(ListFileInfo{n, 0, 0, 0});
  return list;
}

}  // namespace fakes
