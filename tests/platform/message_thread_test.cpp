// Window messages against the contract of a message target: the target handles them on a thread of
// its own, so a post returns at once, a send waits for that thread's answer, and a sender told to stop
// gives up waiting.
#include "platform/Message.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>

#include "platform/RecordingTarget.h"

using platform::Message;
using platform::RecordingTarget;

namespace {
constexpr uint32_t kWmJobProgress = platform::WM_USER + 7002;
constexpr uint32_t kWmGpsFix = platform::WM_USER + 7007;

struct Fix {
  std::string place;  // heap-held: a receiver reading a copy that is gone reads freed memory
  double lat;
};
}  // namespace

// The receiver reads the data on its own thread after the sender's copy is gone.
TEST(MessageThread, PostCarriesAnOwnedCopyOfItsData) {
  RecordingTarget target;
  std::promise<void> senderDone;
  std::shared_future<void> gone = senderDone.get_future().share();
  std::promise<std::string> read;
  target.SetHandler([&, gone](const Message& m) -> intptr_t {
    gone.wait();
    const Fix* fix = m.Payload<Fix>();
    read.set_value(fix ? fix->place + " " + std::to_string(fix->lat) : "none");
    return 0;
  });
  {
    Fix fix{std::string(64, 'p'), 35.5};
    ASSERT_TRUE(platform::PostMessage(&target, kWmGpsFix, 1, 0, platform::MakePayload(fix)));
    fix.place.assign(64, 'x');
  }
  senderDone.set_value();
  EXPECT_EQ(read.get_future().get(), std::string(64, 'p') + " 35.500000");
  auto m = target.WaitFor(kWmGpsFix, 1000);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->wParam, 1u);
  EXPECT_EQ(m->Payload<int>(), nullptr);
  EXPECT_FALSE(platform::PostMessage(nullptr, kWmGpsFix, 0, 0));
}

TEST(MessageThread, PostsFromManyThreadsArriveCompletelyAndInOrderPerSender) {
  RecordingTarget target;
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t)
    senders.emplace_back([&, t] {
      for (int i = 0; i < 250; ++i) platform::PostMessage(&target, kWmJobProgress, t, i);
    });
  for (auto& s : senders) s.join();
  EXPECT_EQ(target.Count(kWmJobProgress), 1000u);
  ASSERT_TRUE(target.WaitUntilHandled(5000));
  int last[4] = {-1, -1, -1, -1};
  for (const Message& m : target.Messages()) {
    EXPECT_GT(m.lParam, last[m.wParam]);
    last[m.wParam] = static_cast<int>(m.lParam);
  }
}

// The answer is the target thread's: the sender waits while the handler runs, and not longer.
TEST(MessageThread, SendWaitsForTheTargetsThreadToAnswer) {
  RecordingTarget target;
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<std::thread::id> handlerThread{};
  target.SetHandler([&, released](const Message& m) -> intptr_t {
    handlerThread = std::this_thread::get_id();
    entered.set_value();
    released.wait();
    return m.lParam * 2;
  });
  std::atomic<bool> returned{false};
  std::optional<intptr_t> answer;
  std::thread::id senderThread;
  std::thread sender([&] {
    senderThread = std::this_thread::get_id();
    answer = platform::SendMessage(&target, kWmJobProgress, 0, 21, {});
    returned = true;
  });
  entered.get_future().wait();
  EXPECT_FALSE(returned.load()) << "the handler has not answered yet";
  release.set_value();
  sender.join();
  EXPECT_EQ(answer, 42);
  EXPECT_NE(handlerThread.load(), senderThread);
  EXPECT_EQ(handlerThread.load(), target.ThreadId());
}

TEST(MessageThread, SendWaitsForAnAnswerGivenByTheTest) {
  RecordingTarget target;
  target.SetAutoReply(false);
  std::thread ui([&] {
    auto m = target.WaitFor(kWmJobProgress, 5000);
    ASSERT_TRUE(m);
    m->Reply(7);
  });
  EXPECT_EQ(platform::SendMessage(&target, kWmJobProgress, 0, 0, {}), 7);
  ui.join();
}

// A window busy for ever: the stop test ends the sender's wait, and the late answer reaches no one.
TEST(MessageThread, SendGivesUpWhenTheSenderIsToldToStop) {
  RecordingTarget target;
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  target.SetHandler([&, released](const Message&) -> intptr_t {
    entered.set_value();
    released.wait();
    return 1;
  });
  std::atomic<bool> stop{false};
  std::thread stopper([&] {
    entered.get_future().wait();
    stop = true;
  });
  EXPECT_EQ(platform::SendMessage(&target, kWmJobProgress, 0, 0, [&] { return stop.load(); }), std::nullopt);
  stopper.join();
  release.set_value();
  EXPECT_TRUE(target.WaitUntilHandled(5000));
}
