// The critical section each frame queue holds; every operation of a queue runs inside it.
#pragma once

#include <mutex>

class CCritSecs {
 public:
  CCritSecs() = default;
  virtual ~CCritSecs() = default;
  CCritSecs(const CCritSecs&) = delete;
  CCritSecs& operator=(const CCritSecs&) = delete;

  void Enter() { m_cs.lock(); }
  void Leave() { m_cs.unlock(); }

 private:
  std::mutex m_cs;
};

// Holds a critical section for a scope.
class CritSecLock {
 public:
  explicit CritSecLock(CCritSecs& cs) : m_cs(cs) { m_cs.Enter(); }
  ~CritSecLock() { m_cs.Leave(); }
  CritSecLock(const CritSecLock&) = delete;
  CritSecLock& operator=(const CritSecLock&) = delete;

 private:
  CCritSecs& m_cs;
};
