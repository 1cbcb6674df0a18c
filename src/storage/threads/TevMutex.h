// A lock with no owner: any thread may unlock it, which the player's queues rely on. Not recursive:
// a thread that locks twice waits for ever.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

class TevMutex {
 public:
  explicit TevMutex(const char* name = "");
  ~TevMutex() = default;
  TevMutex(const TevMutex&) = delete;
  TevMutex& operator=(const TevMutex&) = delete;

  void Lock();
  void Unlock();

  const char* Name() const { return m_name; }
  int LockCount() const { return m_lockCount.load(); }  // Lock calls minus Unlock calls

 private:
  static constexpr size_t kNameMax = 63;

  std::mutex m_state;
  std::condition_variable m_freed;
  bool m_free = true;
  char m_name[kNameMax + 1] = {};
  std::atomic<int> m_lockCount{0};
};
