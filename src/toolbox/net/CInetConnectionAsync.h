// The connectivity checker: a thread that tests once a second whether the map service can be reached,
// directly or through the user's proxy, and keeps the answer in an online flag that the map window
// reads on the UI thread. The destructor stops the thread and joins it; a test in progress is
// abandoned at once rather than waited out.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "toolbox/net/InternetAccess.h"

namespace toolbox {

constexpr unsigned kConnectionTestIntervalMs = 1000;

class CInetConnectionAsync {
 public:
  // Starts the thread at once; testUrl is the map service's home page.
  explicit CInetConnectionAsync(std::string testUrl, unsigned intervalMs = kConnectionTestIntervalMs,
                                NetTimeouts timeouts = {});
  virtual ~CInetConnectionAsync();
  CInetConnectionAsync(const CInetConnectionAsync&) = delete;
  CInetConnectionAsync& operator=(const CInetConnectionAsync&) = delete;

  // 1 when the map service was reachable at the last test; 0 before the first one.
  bool IsOnline() const { return m_online.load(); }
  // Tests finished so far (for tests that wait for an answer).
  unsigned Tests() const { return m_tests.load(); }
  const std::string& TestUrl() const { return testUrl_; }

 private:
  void ThreadProc();
  bool TestOnce() const;
  // Sleeps for the interval; false when the stop request came first.
  bool Pause();

  const std::string testUrl_;
  const unsigned intervalMs_;
  const NetTimeouts timeouts_;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_online{false};
  std::atomic<unsigned> m_tests{0};
  std::mutex wakeLock_;
  std::condition_variable wake_;
  std::thread m_thread;
};

}  // namespace toolbox
