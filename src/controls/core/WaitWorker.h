// The wait dialog's worker thread, apart from any widget: it runs the job, then (unless the user
// cancelled) asks the dialog to move its bar to the end, then tells the dialog that the job has ended.
// Both requests are posted messages: the worker never touches a widget. The cancel flag and the result
// are atomic, since the dialog's thread and the job read and write them while the job runs.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "platform/Message.h"

namespace controls {

// Posted by the worker to the dialog when the job has ended (wParam 0, lParam 0).
constexpr uint32_t WM_WAIT_JOB_DONE = platform::WM_USER + 1;
// The progress bar's "set position" request (wParam: the position).
constexpr uint32_t PBM_SETPOS = platform::WM_USER + 2;

class WaitWorker {
 public:
  using Job = std::function<void()>;

  WaitWorker() = default;
  ~WaitWorker();
  WaitWorker(const WaitWorker&) = delete;
  WaitWorker& operator=(const WaitWorker&) = delete;

  // Starts the job at once on a thread of its own; the dialog receives PBM_SETPOS with endPosition
  // (unless cancelled) and then WM_WAIT_JOB_DONE.
  void Start(Job job, platform::HWND dialog, int endPosition);
  // Waits for the thread without a time-out and forgets it; nothing happens without one.
  void Join();
  bool Started() const { return thread_.joinable(); }

  void Cancel() { cancelled_ = true; }
  bool Cancelled() const { return cancelled_; }
  void SetResult(int result) { result_ = result; }
  int Result() const { return result_; }

 private:
  std::thread thread_;
  std::atomic<bool> cancelled_{false};
  std::atomic<int> result_{0};
};

}  // namespace controls
