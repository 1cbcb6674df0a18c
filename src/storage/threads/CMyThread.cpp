/*
 * Runs one body at a time on a std::thread and lets other threads ask it to stop and wait for its
 * end. m_running is only the request, while m_bodyDone, guarded by m_endLock, tells whether Run
 * has returned. As std::thread has no timed join, Stop first waits on m_ended and joins only once
 * the body is done.
 */
#include "storage/threads/CMyThread.h"

#include <chrono>
#include <system_error>

#include "platform/Clock.h"
#include "platform/Trace.h"

namespace {
constexpr uint32_t kRunPollMs = 10;
}

CMyThread::~CMyThread() { Join(); }

bool CMyThread::IsThreadRunning() const {
  std::lock_guard<std::mutex> guard(m_endLock);
  return !m_bodyDone;
}

bool CMyThread::Start() {
  if (IsThreadRunning()) return false;
  if (m_thread.joinable()) m_thread.join();  // a body that ended by itself or after a timed-out stop
  m_running.store(1);
  {
    std::lock_guard<std::mutex> guard(m_endLock);
    // Set before the thread exists, so a body that ends at once cannot have its true overwritten.
    m_bodyDone = false;
  }
  try {
    m_thread = std::thread(&CMyThread::ThreadProc, this);
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> guard(m_endLock);
    m_bodyDone = true;
    return false;
  }
  return true;
}

void CMyThread::ThreadProc() {
  // The exit code is stored before m_bodyDone, so whoever sees the body done also finds its code.
  m_exitCode.store(Run());
  {
    std::lock_guard<std::mutex> guard(m_endLock);
    m_bodyDone = true;
  }
  m_ended.notify_all();
}

bool CMyThread::WaitForEnd(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> guard(m_endLock);
  if (timeoutMs == kInfinite) {
    m_ended.wait(guard, [this] { return m_bodyDone; });
    return true;
  }
  return m_ended.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return m_bodyDone; });
}

void CMyThread::Stop(uint32_t timeoutMs) {
  m_running.store(0);
  if (!m_thread.joinable()) return;
  if (m_thread.get_id() == std::this_thread::get_id()) return;  // a body stopping itself
  if (!WaitForEnd(timeoutMs)) {
    KRB_TRACE("<ASSERT>: someone thread death waiting...\n");
    return;  // still held: joined by the next Start, Join or the destructor
  }
  m_thread.join();
}

// Waits without limit and leaves m_running as it is, so a body that loops on the flag needs Stop
// first.
void CMyThread::Join() {
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

// Watches the request flag, not the body: it can return while Run is still finishing.
void CMyThread::WaitWhileRunning(uint32_t timeoutMs) {
  const uint64_t start = platform::SteadyMilliseconds();
  while (m_running.load() != 0) {
    if (platform::SteadyMilliseconds() - start >= timeoutMs) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(kRunPollMs));
  }
}
