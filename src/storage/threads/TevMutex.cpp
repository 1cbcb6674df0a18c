/*
 * A flag guarded by a mutex and a condition variable acts as the lock, so Unlock works without
 * knowing which thread called Lock.
 */
#include "storage/threads/TevMutex.h"

#include <cstring>

TevMutex::TevMutex(const char* name) {
  if (name) std::strncpy(m_name, name, kNameMax);
  m_name[kNameMax] = '\0';
}

void TevMutex::Lock() {
  m_lockCount.fetch_add(1);
  std::unique_lock<std::mutex> guard(m_state);
  m_freed.wait(guard, [this] { return m_free; });
  m_free = false;  // exactly one waiter passes
}

void TevMutex::Unlock() {
  m_lockCount.fetch_sub(1);
  {
    std::lock_guard<std::mutex> guard(m_state);
    m_free = true;
  }
  m_freed.notify_one();
}
