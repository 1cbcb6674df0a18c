#include "platform/Message.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/RecordingTarget.h"

using platform::Message;
using platform::RecordingTarget;

namespace {
constexpr uint32_t kWmJobProgress = platform::WM_USER + 7002;
constexpr uint32_t kWmGpsFix = platform::WM_USER + 7007;

struct Fix {
  double lat, lon;
};
}  // namespace

TEST(MessageThread, PostCarriesAnOwnedCopyOfItsData) {
  RecordingTarget target;
  {
    Fix fix{35.5, 139.7};
    ASSERT_TRUE(platform::PostMessage(&target, kWmGpsFix, 1, 0, platform::MakePayload(fix)));
    fix.lat = 0;  // the sender's copy changes or goes; the message keeps its own
  }
  auto m = target.WaitFor(kWmGpsFix, 1000);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->wParam, 1u);
  ASSERT_NE(m->Payload<Fix>(), nullptr);
  EXPECT_EQ(m->Payload<Fix>()->lat, 35.5);
  EXPECT_EQ(m->Payload<int>(), nullptr);
  EXPECT_FALSE(platform::PostMessage(nullptr, kWmGpsFix, 0, 0));
}

TEST(MessageThread, PostsFromManyThreadsArriveCompletely) {
  RecordingTarget target;
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t)
    senders.emplace_back([&] {
      for (int i = 0; i < 250; ++i) platform::PostMessage(&target, kWmJobProgress, 0, i);
    });
  for (auto& s : senders) s.join();
  EXPECT_EQ(target.Count(kWmJobProgress), 1000u);
}

TEST(MessageThread, SendReturnsTheReceiversAnswer) {
  RecordingTarget target;
  target.SetHandler([](const Message& m) { return m.lParam * 2; });
  EXPECT_EQ(platform::SendMessage(&target, kWmJobProgress, 0, 21, {}), 42);
}

TEST(MessageThread, SendWaitsForAnAnswerFromAnotherThread) {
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

TEST(MessageThread, SendGivesUpWhenTheSenderIsToldToStop) {
  RecordingTarget target;
  target.SetAutoReply(false);  // a UI thread that never answers
  std::atomic<bool> stop{false};
  std::thread stopper([&] {
    target.WaitFor(kWmJobProgress, 5000);
    stop = true;
  });
  EXPECT_FALSE(platform::SendMessage(&target, kWmJobProgress, 0, 0, [&] { return stop.load(); }));
  stopper.join();
}
