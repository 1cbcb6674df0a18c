#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <thread>

#include "platform/Clock.h"
#include "platform/Trace.h"
#include "storage/threads/CMyThread.h"
#include "storage/threads/TevMutex.h"
#include "storage/threads/TevThread.h"
#include "storage/threads/TickCount.h"

using namespace std::chrono_literals;

namespace {

// An owner with two threads, each with its own body, as the player has. The bodies count their
// leaving in counters that live outside the owner, so that a test can look after the owner is gone.
class TwoThreads : public TevThread<TwoThreads>, public TevThread<int> {
 public:
  explicit TwoThreads(std::atomic<int>* left = nullptr) : left_(left) {}
  ~TwoThreads() override {
    TevThread<TwoThreads>::Stop();
    TevThread<int>::Stop();
  }
  uint32_t Run(TevThread<TwoThreads>* self) override {
    ++bodies;
    while (!self->StopRequested() && !finishByItself) std::this_thread::sleep_for(1ms);
    if (left_) ++*left_;
    return 0;
  }
  uint32_t Run(TevThread<int>* self) override {
    ++otherBodies;
    sawStopAtBegin = self->StopRequested();
    while (!self->StopRequested()) std::this_thread::sleep_for(1ms);
    if (left_) ++*left_;
    return 0;
  }
  std::atomic<int> bodies{0}, otherBodies{0};
  std::atomic<bool> finishByItself{false}, sawStopAtBegin{false};

 private:
  std::atomic<int>* left_;
};

using Main = TevThread<TwoThreads>;
using Other = TevThread<int>;

}  // namespace

TEST(TevThread, StartsOnceAndStopsOnRequest) {
  TwoThreads t;
  ASSERT_TRUE(t.Main::Start());
  EXPECT_TRUE(t.Main::IsAlive());
  EXPECT_EQ(t.Main::GetRunState(), Main::kRunning);
  EXPECT_TRUE(t.Main::Start());  // alive: no second thread
  t.Main::Stop();
  EXPECT_FALSE(t.Main::IsAlive());
  EXPECT_EQ(t.Main::GetRunState(), Main::kFinished);
  EXPECT_EQ(t.bodies, 1);
  EXPECT_FALSE(t.Other::IsAlive());  // the other base is untouched
}

TEST(TevThread, StopOfAThreadThatIsNotAliveReturnsAtOnce) {
  TwoThreads t;
  t.Main::Stop();
  EXPECT_EQ(t.Main::GetRunState(), Main::kNotRunning);
}

TEST(TevThread, ABodyThatReturnsByItselfCanBeStartedAgain) {
  TwoThreads t;
  t.finishByItself = true;
  ASSERT_TRUE(t.Main::Start());
  while (t.Main::IsAlive()) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(t.Main::GetRunState(), Main::kFinished);
  ASSERT_TRUE(t.Main::Start());
  t.Main::Stop();
  EXPECT_EQ(t.bodies, 2);
}

TEST(TevThread, AStopBeforeTheBodyBeginsIsNotLost) {
  TwoThreads t;
  ASSERT_TRUE(t.Other::StartNoWait());
  t.Other::Stop();  // may come before the new thread has begun; it must still end
  EXPECT_FALSE(t.Other::IsAlive());
  EXPECT_EQ(t.Other::GetRunState(), Other::kFinished);
}

TEST(TevThread, DestroyingALiveThreadStopsIt) {
  std::atomic<int> left{0};
  auto* t = new TwoThreads(&left);
  ASSERT_TRUE(t->Main::Start());
  ASSERT_TRUE(t->Other::Start());
  EXPECT_EQ(left.load(), 0);
  delete t;
  EXPECT_EQ(left.load(), 2) << "both bodies have left by the time the owner is gone";
}

namespace {

class Worker : public CMyThread {
 public:
  ~Worker() override {
    release = true;
    Join();
  }
  uint32_t Run() override {
    ++runs;
    if (ignoreRunning) {
      while (!release) std::this_thread::sleep_for(1ms);
    } else {
      while (m_running) std::this_thread::sleep_for(1ms);
    }
    return 42;
  }
  void ClearRunning() { m_running = 0; }
  bool Running() const { return m_running != 0; }

  std::atomic<bool> ignoreRunning{false}, release{false};
  std::atomic<int> runs{0};
};

}  // namespace

TEST(CMyThread, StartsStopsAndRestarts) {
  Worker w;
  ASSERT_TRUE(w.Start());
  EXPECT_TRUE(w.Running());
  EXPECT_FALSE(w.Start());  // refused while its thread runs
  w.Stop(CMyThread::kInfinite);
  EXPECT_FALSE(w.IsThreadRunning());
  EXPECT_EQ(w.ExitCode(), 42u);
  ASSERT_TRUE(w.Start());
  w.Stop(10000);
  EXPECT_EQ(w.runs, 2);
}

TEST(CMyThread, AStopThatTimesOutIsLoggedAndTheThreadJoinedLater) {
  Worker w;
  w.ignoreRunning = true;
  ASSERT_TRUE(w.Start());
  {
    platform::TraceCapture capture;
    w.Stop(20);
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"<ASSERT>: someone thread death waiting...\n"});
  }
  EXPECT_TRUE(w.IsThreadRunning());
  EXPECT_FALSE(w.Start());  // the old thread is still there
  w.release = true;
  w.Join();
  EXPECT_FALSE(w.IsThreadRunning());
  w.ignoreRunning = false;
  ASSERT_TRUE(w.Start());
  w.Stop(CMyThread::kInfinite);
  EXPECT_EQ(w.runs, 2);
}

TEST(CMyThread, WaitWhileRunningEndsWhenAnotherThreadClearsTheFlag) {
  Worker w;
  w.ignoreRunning = true;
  ASSERT_TRUE(w.Start());
  std::thread clearer([&] {
    std::this_thread::sleep_for(20ms);
    w.ClearRunning();
  });
  w.WaitWhileRunning(CMyThread::kInfinite);  // would wait for ever if the clear were missed
  EXPECT_FALSE(w.Running());
  clearer.join();
  w.release = true;
  w.Stop(CMyThread::kInfinite);
}

TEST(CMyThread, WaitWhileRunningHonoursItsTimeOut) {
  platform::ManualClock clock;
  platform::ScopedClock installed(clock.Source());
  Worker w;
  ASSERT_TRUE(w.Start());
  std::thread ticker([&] {
    for (int i = 0; i < 20; ++i) {
      clock.Advance(10);
      std::this_thread::sleep_for(2ms);
    }
  });
  w.WaitWhileRunning(100);  // returns once the clock has moved 100 ms, with m_running still 1
  EXPECT_TRUE(w.Running());
  ticker.join();
  w.Stop(CMyThread::kInfinite);
}

// Each waiter that passes checks that an unlock made room for it: the test counts its unlocks before
// making them, so a second waiter passing on one unlock, or one passing while the lock is held, is
// seen whenever it happens, without waiting for it.
TEST(TevMutex, AnyThreadMayUnlockAndExactlyOneWaiterPassesEach) {
  TevMutex m("queue");
  m.Lock();
  std::atomic<int> passed{0}, unlocks{0}, overtaken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i)
    waiters.emplace_back([&] {
      m.Lock();
      if (++passed > unlocks.load()) ++overtaken;
    });
  while (m.LockCount() < 4) std::this_thread::sleep_for(1ms);  // every waiter is in Lock
  EXPECT_EQ(passed.load(), 0);
  for (int round = 1; round <= 3; ++round) {
    ++unlocks;
    if (round == 1) {
      std::thread([&] { m.Unlock(); }).join();  // not the thread that locked
    } else {
      m.Unlock();
    }
    // like an event, a second unlock while already free frees no one more: wait for each pass
    while (passed.load() < round) std::this_thread::sleep_for(1ms);
  }
  for (auto& t : waiters) t.join();
  EXPECT_EQ(passed.load(), 3);
  EXPECT_EQ(overtaken.load(), 0);
  EXPECT_STREQ(m.Name(), "queue");
  EXPECT_EQ(m.LockCount(), 1);  // four locks, three unlocks
}

TEST(TevMutex, GuardsASharedCounter) {
  TevMutex m("");
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        m.Lock();
        ++counter;
        m.Unlock();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 4000);
}

TEST(TevMutex, LongNamesAreCut) {
  TevMutex m(std::string(100, 'n').c_str());
  EXPECT_EQ(std::strlen(m.Name()), 63u);
}

TEST(GetTickCountNs, IsTheMillisecondClockInNanosecondsAndDoesNotWrap) {
  platform::ManualClock clock(0);
  platform::ScopedClock installed(clock.Source());
  EXPECT_EQ(GetTickCountNs(), 0);
  clock.Set(1500);
  EXPECT_EQ(GetTickCountNs(), 1500000000);
  clock.Set(0x100000000ull + 5);  // past 49.7 days
  EXPECT_EQ(GetTickCountNs(), static_cast<int64_t>(0x100000005ull) * 1000000);
}
