#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <thread>
#include <vector>

#include "platform/ui/AskUiThread.h"
#include "platform/ui/MessageQueue.h"

using platform::Message;
using platform::MessageQueue;
using platform::UiThreadAsker;

namespace {

constexpr uint32_t kWmTest = platform::WM_USER + 1;

// A window thread without a display: it serves its queue the way the Qt side does (wake on the
// first message of a burst, then take everything), and answers questions.
class FakeUiThread : public platform::MessageTarget {
 public:
  FakeUiThread() : thread_([this] { Run(); }) {}
  ~FakeUiThread() override {
    {
      std::lock_guard<std::mutex> guard(lock_);
      quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
    queue_.Close();
  }

  void Deliver(Message message) override {
    if (queue_.Push(std::move(message))) {
      std::lock_guard<std::mutex> guard(lock_);
      ++wakes_;
      wake_.notify_all();
    }
  }

  // While held, the thread handles nothing (it is busy, for instance waiting for a worker).
  void Hold(bool on) {
    std::lock_guard<std::mutex> guard(lock_);
    held_ = on;
    wake_.notify_all();
  }

  bool OnThisThread() const { return std::this_thread::get_id() == thread_.get_id(); }
  std::vector<uint32_t> Handled() {
    std::lock_guard<std::mutex> guard(lock_);
    return handled_;
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
      wake_.wait(guard, [this] { return quit_ || (!held_ && (wakes_ > 0 || queue_.Size() > 0)); });
      if (quit_) return;
      wakes_ = 0;
      guard.unlock();
      for (auto& m : queue_.TakeAll()) {
        {
          std::lock_guard<std::mutex> g(lock_);  // before the answer, which lets the sender go on
          handled_.push_back(m.id);
        }
        if (!UiThreadAsker::Answer(m)) m.Reply(intptr_t(m.lParam) * 2);
      }
      guard.lock();
    }
  }

  MessageQueue queue_;
  std::mutex lock_;
  std::condition_variable wake_;
  int wakes_ = 0;
  bool held_ = false;
  bool quit_ = false;
  std::vector<uint32_t> handled_;
  std::thread thread_;
};

}  // namespace

TEST(MessageQueueThread, EveryPostArrivesOnceInEachSendersOrder) {
  MessageQueue queue;
  constexpr int kSenders = 4, kEach = 500;
  std::atomic<int> wakes{0};
  std::vector<std::thread> senders;
  for (int s = 0; s < kSenders; ++s)
    senders.emplace_back([&, s] {
      for (int i = 0; i < kEach; ++i) {
        Message m;
        m.id = kWmTest;
        m.wParam = uintptr_t(s);
        m.lParam = i;
        if (queue.Push(std::move(m))) ++wakes;
      }
    });
  std::map<uintptr_t, intptr_t> next;
  int received = 0;
  while (received < kSenders * kEach) {
    for (auto& m : queue.TakeAll()) {
      EXPECT_EQ(m.lParam, next[m.wParam]) << "sender " << m.wParam;
      next[m.wParam] = m.lParam + 1;
      ++received;
    }
    std::this_thread::yield();
  }
  for (auto& t : senders) t.join();
  EXPECT_GE(wakes.load(), 1);
  EXPECT_LE(wakes.load(), kSenders * kEach);
}

TEST(MessageQueueThread, AClosedQueueAnswersWaitingAndLaterSendersWithZero) {
  MessageQueue queue;
  struct Target : platform::MessageTarget {
    MessageQueue* q;
    void Deliver(Message m) override { q->Push(std::move(m)); }
  } target;
  target.q = &queue;
  std::optional<intptr_t> answer;
  std::thread sender([&] { answer = platform::SendMessage(&target, kWmTest, 0, 21, {}); });
  while (queue.Size() == 0) std::this_thread::yield();
  queue.Close();
  sender.join();
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(platform::SendMessage(&target, kWmTest, 0, 21, {}), 0);
  EXPECT_EQ(queue.Size(), 0u);
}

TEST(AskUiThreadThread, TheQuestionRunsOnTheUiThreadAndItsAnswerComesBack) {
  FakeUiThread ui;
  UiThreadAsker asker(&ui, [&] { return ui.OnThisThread(); });
  std::atomic<bool> ranOnUi{false};
  std::optional<intptr_t> answer;
  std::thread worker([&] {
    answer = asker([&] { ranOnUi = ui.OnThisThread(); return intptr_t(6); }, {});
  });
  worker.join();
  EXPECT_EQ(answer, 6);
  EXPECT_TRUE(ranOnUi);
  // posted messages and questions share one queue: both are served
  EXPECT_EQ(platform::SendMessage(&ui, kWmTest, 0, 4, {}), 8);
}

TEST(AskUiThreadThread, AStoppedWorkerStopsWaitingAndItsQuestionIsNeverShown) {
  FakeUiThread ui;
  UiThreadAsker asker(&ui, [&] { return ui.OnThisThread(); });
  ui.Hold(true);  // the UI thread is busy: it is about to wait for the worker to end
  std::atomic<bool> stop{false};
  std::atomic<bool> shown{false};
  std::optional<intptr_t> answer = 1;
  std::thread worker([&] { answer = asker([&] { shown = true; return intptr_t(1); }, [&] { return stop.load(); }); });
  stop = true;     // the UI thread asks the job to stop ...
  worker.join();   // ... and waits for it, which ends because the worker's wait ends too
  EXPECT_EQ(answer, std::nullopt);
  ui.Hold(false);
  EXPECT_EQ(platform::SendMessage(&ui, kWmTest, 0, 1, {}), 2);  // the queue is served past the question
  EXPECT_FALSE(shown);
  EXPECT_EQ(ui.Handled().size(), 2u);
}

TEST(AskUiThreadThread, WithoutWindowsTheQuestionRunsOnTheCallingThread) {
  auto caller = std::this_thread::get_id();
  std::thread::id ranOn;
  EXPECT_EQ(platform::AskUiThread([&] { ranOn = std::this_thread::get_id(); return intptr_t(3); }), 3);
  EXPECT_EQ(ranOn, caller);
  platform::SetUiAsker([](const platform::UiQuestion&, const platform::StopTest&) { return std::optional<intptr_t>(9); });
  EXPECT_EQ(platform::AskUiThread([] { return intptr_t(3); }), 9);
  platform::SetUiAsker({});
  EXPECT_EQ(platform::AskUiThread([] { return intptr_t(3); }), 3);
}
