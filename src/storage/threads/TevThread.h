// A thread that an owner class inherits once per thread it runs. The template parameter only tells
// the bases apart, so one owner can hold several threads, each with its own Run overload. Threads stop
// cooperatively: the controller sets a stop request that the body polls.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

template <class Tag>
class TevThread {
 public:
  enum RunState : uint32_t { kNotRunning = 0, kRunning = 1, kFinished = 2 };

  TevThread() = default;
  TevThread(const TevThread&) = delete;
  TevThread& operator=(const TevThread&) = delete;

  // The owner must stop its threads in its own destructor: by the time this one runs, the owner's
  // part of the object, which Run uses, is gone.
  virtual ~TevThread() {
    if (m_alive.load()) {
      std::printf("Panic: ~TevThread() alive \n");
      std::fflush(stdout);
    }
    Stop();
  }

  // The thread body; receives this thread object, so that an owner with several bases can overload it.
  virtual uint32_t Run(TevThread* thread) = 0;

  // Starts the body and returns once it has begun. True at once when the thread is alive.
  bool Start() {
    if (!Launch()) return false;
    std::unique_lock<std::mutex> guard(m_startLock);
    m_started.wait(guard, [this] { return m_runState.load() != kNotRunning; });
    return true;
  }

  // The same without waiting for the body to begin. A stop requested before it begins is kept.
  bool StartNoWait() { return Launch(); }

  // Asks the body to leave and waits until it has. Returns at once when no thread was started.
  void Stop() {
    m_stopRequest.store(1);
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
  }

  void RequestStop() { m_stopRequest.store(1); }
  bool StopRequested() const { return m_stopRequest.load() != 0; }
  bool IsAlive() const { return m_alive.load() != 0; }
  uint32_t GetRunState() const { return m_runState.load(); }

 private:
  bool Launch() {
    if (m_alive.load()) return true;
    if (m_thread.joinable()) {
      if (m_thread.get_id() == std::this_thread::get_id()) return false;
      m_thread.join();  // the body has left, or is about to
    }
    m_runState.store(kNotRunning);
    m_stopRequest.store(0);  // cleared here, not by the thread, so a Stop before it begins is not lost
    m_alive.store(1);        // alive from creation: a Stop issued before the body begins still waits
    try {
      m_thread = std::thread(&TevThread::ThreadFunc, this);
    } catch (const std::system_error&) {
      m_alive.store(0);
      return false;
    }
    return true;
  }

  void ThreadFunc() {
    {
      std::lock_guard<std::mutex> guard(m_startLock);
      m_runState.store(kRunning);
    }
    m_started.notify_all();
    Run(this);
    m_runState.store(kFinished);
    m_alive.store(0);
  }

  std::thread m_thread;
  std::atomic<uint32_t> m_runState{kNotRunning};
  std::atomic<uint8_t> m_stopRequest{0};
  std::atomic<uint8_t> m_alive{0};
  std::mutex m_startLock;
  std::condition_variable m_started;
};
