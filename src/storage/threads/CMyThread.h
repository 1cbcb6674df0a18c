// A thread base with a run flag that the body polls, a start and a stop with a time-out. A thread is
// never left running past the destruction of its owner: a stop that times out only stops waiting, and
// the thread is joined later (by the next Start, by Join, or at the latest by the destructor).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class CMyThread {
 public:
  static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

  CMyThread() = default;
  virtual ~CMyThread();
  CMyThread(const CMyThread&) = delete;
  CMyThread& operator=(const CMyThread&) = delete;

  // Refused (false) while a thread started earlier is still running.
  virtual bool Start();
  // m_running := 0, then waits at most timeoutMs for the body to end.
  virtual void Stop(uint32_t timeoutMs);
  virtual uint32_t Run() = 0;
  // Returns when m_running is 0 or timeoutMs has passed: a pause that ends early on a stop.
  virtual void WaitWhileRunning(uint32_t timeoutMs);

  // Waits without limit for a thread left running by a timed-out Stop. Owners whose Run uses their own
  // members call it (or Stop(kInfinite)) in their destructor.
  void Join();
  bool IsThreadRunning() const;
  uint32_t ExitCode() const { return m_exitCode.load(); }

 protected:
  std::atomic<uint32_t> m_running{0};

 private:
  void ThreadProc();
  bool WaitForEnd(uint32_t timeoutMs);

  std::thread m_thread;
  mutable std::mutex m_endLock;
  std::condition_variable m_ended;
  bool m_bodyDone = true;
  std::atomic<uint32_t> m_exitCode{0};
};
