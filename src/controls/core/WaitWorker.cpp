/*
 * Runs one job at a time on its own thread: Start and the destructor both join the previous thread
 * first.
 */
#include "controls/core/WaitWorker.h"

namespace controls {

WaitWorker::~WaitWorker() { Join(); }

void WaitWorker::Start(Job job, platform::HWND dialog, int endPosition) {
  // Assigning over a joinable std::thread would call std::terminate.
  Join();
  thread_ = std::thread([this, job = std::move(job), dialog, endPosition] {
    if (job) job();
    if (!cancelled_) platform::PostMessage(dialog, PBM_SETPOS, uintptr_t(endPosition), 0);
    platform::PostMessage(dialog, WM_WAIT_JOB_DONE, 0, 0);
  });
}

void WaitWorker::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace controls
