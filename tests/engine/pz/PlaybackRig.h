// Playback through the flat interface exactly as the windows drive it, headless: a recording target as
// the notify window, in-memory views, the fake sound output, and a manual clock that moves one frame
// period with each picture presented (the fake output consuming as much sound), so that the player's
// pacing follows the pictures and never the machine. One rig at a time: the interface's controller
// and player are process-wide.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ProcessFakeSound.h"
#include "engine/ctrl/EngineMessages.h"
#include "engine/list/RecordingFilter.h"
#include "engine/pz/PZ.h"
#include "platform/Clock.h"
#include "platform/RecordingTarget.h"
#include "platform/ddraw/MemoryVideoView.h"
#include "storage/card/QDiskSystem.h"
#include "storage/recorder/OwnerId.h"

namespace rig {

class PacedView : public platform::MemoryVideoView {
 public:
  PacedView(platform::ManualClock* clock, uint32_t periodMs) : clock_(clock), periodMs_(periodMs) {}

  void RequestRepaint() override {
    MemoryVideoView::RequestRepaint();
    if (!clock_) return;
    clock_->Advance(periodMs_);
    ProcessFakeSound().ConsumeMilliseconds(periodMs_);
    std::unique_lock<std::mutex> guard(lock_);
    ++presented_;
    held_.notify_all();
    held_.wait(guard, [&] { return holdAt_ == 0 || presented_ < holdAt_; });
  }
  // The presenting thread waits inside the count-th picture until Release.
  void HoldAt(uint64_t count) {
    std::lock_guard<std::mutex> guard(lock_);
    holdAt_ = count;
  }
  bool WaitUntilHeld(int guardMs = 60000) {
    std::unique_lock<std::mutex> guard(lock_);
    return held_.wait_for(guard, std::chrono::milliseconds(guardMs), [&] { return holdAt_ && presented_ >= holdAt_; });
  }
  void Release() {
    std::lock_guard<std::mutex> guard(lock_);
    holdAt_ = 0;
    held_.notify_all();
  }

 private:
  platform::ManualClock* clock_;
  uint32_t periodMs_;
  std::mutex lock_;
  std::condition_variable held_;
  uint64_t presented_ = 0, holdAt_ = 0;
};

struct Rig {
  explicit Rig(uint32_t periodMs) : first(&clock, periodMs), second(nullptr, 0) {
    ProcessFakeSound();
    ctrl = PZ_CreateCtrl();
    PZ_SetNotifyWindow(ctrl, &window, &window);
    PZ_SetVideoWindows(ctrl, &first, &second);
    player = PZ_CreatePlayer(ctrl);
    PZ_SetRecordingFilter(player, kOwnerId, 0);
  }
  ~Rig() {
    first.Release();
    if (PZ_IsOpen(player)) {
      PZ_Stop(player);
      PZ_Close(player);
    }
    PZ_DestroyPlayer(player);
    PZ_StopJob(ctrl);
    PZ_DestroyCtrl(ctrl);
    PZ_UninitCard();
    QDiskSystem::Instance().SetCardRemovedCallback(nullptr);
    ClearEventCBs();
    // the filter stays on for a program's life; the next test starts without it
    g_bFilterOn = 0;
    g_nFilterOwnerId = 0;
    g_nFilterFlags = 0;
    g_nAltHeaderWord = 0;
  }

  bool ThreadsAlive() const {
    return player->PlayCtrl::PlayThread::IsAlive() || player->PlayCtrl::ReaderThread::IsAlive() ||
           player->PlayCtrl::PrefetchThread::IsAlive();
  }
  // The end of play: WM_PLAYER_END, then the rewind done and the play thread gone.
  bool WaitForEnd(int guardMs = 60000) {
    if (!window.WaitFor(WM_PLAYER_END, static_cast<unsigned>(guardMs))) return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
    while (player->PlayCtrl::PlayThread::IsAlive()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return window.WaitUntilHandled(static_cast<unsigned>(guardMs));
  }
  std::vector<platform::Message> Messages() {
    window.WaitUntilHandled(10000);
    return window.Messages();
  }

  platform::ManualClock clock{1000};
  platform::ScopedClock scoped{clock.Source()};
  platform::RecordingTarget window;
  PacedView first, second;
  PZCtrl* ctrl = nullptr;
  MediaPlayCtrl* player = nullptr;
};

// The frame numbers of the position messages, in order.
inline std::vector<intptr_t> Positions(const std::vector<platform::Message>& messages, size_t from = 0,
                                       size_t to = SIZE_MAX) {
  std::vector<intptr_t> out;
  for (size_t i = from; i < messages.size() && i < to; ++i)
    if (messages[i].id == WM_PLAY_POSITION) out.push_back(messages[i].lParam);
  return out;
}

inline size_t IndexOf(const std::vector<platform::Message>& messages, uint32_t id, size_t from = 0) {
  for (size_t i = from; i < messages.size(); ++i)
    if (messages[i].id == id) return i;
  return SIZE_MAX;
}

inline std::vector<intptr_t> Count(intptr_t from, intptr_t to) {
  std::vector<intptr_t> v;
  for (intptr_t i = from; i < to; ++i) v.push_back(i);
  return v;
}

inline std::vector<intptr_t> Join(std::vector<intptr_t> a, const std::vector<intptr_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace rig
