// Commands in storms from other threads than the one that made the player, while its own threads run:
// every command returns, every thread of the player is joined at the end, nothing races.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "engine/fakes/TestPlayer.h"
#include "platform/Trace.h"

using fakes::FakeLibrary;
using fakes::FakeRecording;
using fakes::PlayList;
using fakes::TestPlayer;

namespace {

void Command(TestPlayer& player, std::mt19937& random) {
  switch (random() % 12) {
    case 0:
    case 1:
    case 2:
      player.Play();
      break;
    case 3:
      player.Pause();
      break;
    case 4:
      player.Stop();
      break;
    case 5:
    case 6:
      player.Seek(random() % 70);
      break;
    case 7:
      player.SetSpeed(random() % 10);
      break;
    case 8:
      player.PlayIndex(random() % 4);
      break;
    case 9:
      player.SetRepeat(static_cast<int32_t>(random() % 4) - 1, random() % 4);
      break;
    case 10:
      player.IsOpen();
      player.IsPlaying();
      break;
    default:
      if (random() % 8 == 0) player.Close();
      break;
  }
}

TEST(PlayStormTest, ThousandsOfCommandsFromTwoThreadsEndWithEveryThreadJoined) {
  platform::ManualClock clock(1000);
  platform::ScopedClock scoped(clock.Source());
  platform::TraceCapture quiet;  // the loops' many lines stay out of the output
  FakeLibrary library;
  for (uint32_t i = 0; i < 3; ++i) {
    FakeRecording r;
    r.id = 1 + i;
    r.frames = 50 + 10 * i;
    r.fps = 20;
    r.audio = true;
    library.Add("s" + std::to_string(i), r);
  }
  FakeRecording broken;
  broken.openFails = true;
  library.Add("s3", broken);

  auto player = fakes::ClockedPlayer(&library, &clock, 50);
  player->SetPlayList(PlayList({"s0", "s1", "s2", "s3"}));
  ASSERT_EQ(player->PlayIndex(0), kOpenOk);

  std::atomic<bool> done{false};
  auto storm = [&](unsigned seed) {
    std::mt19937 random(seed);
    for (int i = 0; i < 1500; ++i) Command(*player, random);
  };
  std::thread first(storm, 1u), second(storm, 2u);
  std::thread observer([&] {
    while (!done.load()) {
      player->GetState();
      player->GetCurrentIndex();
      player->GetSpeed();
      std::this_thread::yield();
    }
  });
  first.join();
  second.join();
  done = true;
  observer.join();

  player->Stop();
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_FALSE(player->ThreadsAlive());
  // still a working player: it opens and plays to the end
  player->SetSpeed(kSpeedNormal);
  player->SetRepeat(-1, 0);
  ASSERT_EQ(player->PlayIndex(2), kOpenOk);
  player->Clear();
  ASSERT_EQ(player->Play(), 0);
  ASSERT_TRUE(player->WaitForEnd());
  player->Unload();
  EXPECT_FALSE(player->ThreadsAlive());
  EXPECT_EQ(player->GetState(), PlayCtrl::kNothingOpen);
  player.reset();
}

}  // namespace
