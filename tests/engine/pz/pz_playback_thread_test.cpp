// A card image opened, listed and played through the flat interface only, as the windows do it.
#include <gtest/gtest.h>

#include <memory>

#include "CardPlayback.h"
#include "PlaybackRig.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/RawDeviceFaults.h"
#include "platform/Trace.h"
#include "storage/recorder/RecorderData.h"

using rig::Count;
using rig::IndexOf;
using rig::Join;
using rig::Positions;

namespace {

constexpr int kFps = 5, kSeconds = 2, kFrames = kFps * kSeconds;
constexpr uint32_t kPeriodMs = 1000 / kFps;

class PZPlaybackTest : public ::testing::Test {
 protected:
  void Card(int recordings) {
    fixtures::CardImageSpec spec;
    for (int i = 0; i < recordings; ++i) spec.recordings.push_back(rig::SmallRecording(kFps, kSeconds, static_cast<uint8_t>(30 + i)));
    fixtures::BuildCardImage(image, spec);
    cards = std::make_unique<fixtures::ScopedCardImages>(std::vector<std::string>{image});
  }

  fixtures::TempDir dir;
  std::string image = dir.File("card.img");
  std::unique_ptr<fixtures::ScopedCardImages> cards;
  rig::Rig r{kPeriodMs};
};

}  // namespace

TEST_F(PZPlaybackTest, TheFirstRecordingPlaysToItsEndWithEveryFrameInOrder) {
  Card(1);
  rig::OpenCardAndList(r, 1);
  int status = -1;
  const PZFileInfo* info = PZ_GetFirstFileInfo(r.player, &status);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->totalFrames, static_cast<uint32_t>(kFrames));
  EXPECT_EQ(PZ_GetNextFileInfo(r.player, info), nullptr);

  ASSERT_EQ(PZ_PlayIndex(r.player, 0), 0);
  EXPECT_TRUE(PZ_IsOpen(r.player));
  platform::TraceCapture trace;
  EXPECT_FALSE(PZ_Play(r.player));
  ASSERT_TRUE(r.WaitForEnd());
  EXPECT_FALSE(r.ThreadsAlive());
  EXPECT_FALSE(PZ_IsPlaying(r.player));

  const auto m = r.Messages();
  const size_t info0 = IndexOf(m, WM_GSENSOR_INFO), opened = IndexOf(m, WM_FILE_OPENED),
               fileInfo = IndexOf(m, WM_FILE_INFO), end = IndexOf(m, WM_PLAYER_END);
  ASSERT_LT(info0, opened);
  ASSERT_LT(opened, fileInfo);
  ASSERT_LT(fileInfo, end);
  EXPECT_EQ(m[opened].lParam, kFrames);
  EXPECT_EQ(m[info0].Payload<GSENSOR_INFO>()->byteSize, static_cast<uint32_t>(8 * kFrames));
  // the opening's position 0 and frame 0; Play re-aligns at the second's start and shows frame 0 again;
  // every frame in order; at the end the rewind's position 0 and frame 0
  EXPECT_EQ(Positions(m, fileInfo, end), Join({0, 0}, Count(0, kFrames)));
  EXPECT_EQ(Positions(m, end), (std::vector<intptr_t>{0, 0}));
  EXPECT_FALSE(trace.Contains("Seek to"));  // no re-seek: the sound kept pace
  EXPECT_FALSE(trace.Contains("Audio drift"));
}

TEST_F(PZPlaybackTest, PlaybackCarriesOnIntoTheNextRecordingWithoutAGap) {
  Card(2);
  rig::OpenCardAndList(r, 2);
  ASSERT_EQ(PZ_PlayIndex(r.player, 0), 0);
  EXPECT_FALSE(PZ_Play(r.player));
  ASSERT_TRUE(r.WaitForEnd());

  const auto m = r.Messages();
  const size_t next = IndexOf(m, WM_PLAY_NEXT), end = IndexOf(m, WM_PLAYER_END);
  ASSERT_LT(next, end);
  EXPECT_EQ(m[next].lParam, 1);
  // the switch announces the recording left and the one now shown, before its frames
  const size_t firstOpened = IndexOf(m, WM_FILE_OPENED), secondOpened = IndexOf(m, WM_FILE_OPENED, firstOpened + 1);
  ASSERT_LT(secondOpened, next);
  EXPECT_EQ(m[secondOpened - 1].id, WM_GSENSOR_DATA);
  const auto positions = Positions(m, IndexOf(m, WM_FILE_INFO), end);
  // the first recording's frames, the second's position 0 at its opening, then all its frames
  EXPECT_EQ(positions, Join(Join({0, 0}, Count(0, kFrames)), Join({0}, Count(0, kFrames))));
  EXPECT_EQ(Positions(m, end), (std::vector<intptr_t>{0, 0}));
}

TEST_F(PZPlaybackTest, NextPreviousSeekPauseAndStop) {
  Card(2);
  rig::OpenCardAndList(r, 2);
  ASSERT_EQ(PZ_PlayIndex(r.player, 1), 0);
  ASSERT_EQ(PZ_PlayIndex(r.player, 0), 0);
  EXPECT_EQ(PZ_PlayIndex(r.player, 2), -1);
  r.window.WaitUntilHandled(10000);
  r.window.Clear();

  // a paused player seeks, shows that frame and stays paused
  EXPECT_EQ(PZ_Seek(r.player, 7), 7);
  EXPECT_FALSE(PZ_IsPlaying(r.player));
  EXPECT_EQ(Positions(r.Messages()), (std::vector<intptr_t>{7, 7}));
  EXPECT_EQ(PZ_Seek(r.player, kFrames), -1);  // beyond the recording: the position stays

  // play, pause in the middle (the view holds the fourth picture), play on
  r.window.Clear();
  r.first.HoldAt(r.first.RepaintRequests() + 4);
  EXPECT_FALSE(PZ_Play(r.player));
  ASSERT_TRUE(r.first.WaitUntilHeld());
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    r.first.Release();
  });
  EXPECT_EQ(PZ_Pause(r.player), 0);
  release.join();
  EXPECT_FALSE(PZ_IsPlaying(r.player));
  EXPECT_FALSE(r.ThreadsAlive());
  const auto paused = Positions(r.Messages());
  ASSERT_GE(paused.size(), 4u);
  for (size_t i = 1; i < paused.size(); ++i) EXPECT_EQ(paused[i], paused[i - 1] + 1);

  // stop: rewound to frame 0, shown
  r.window.Clear();
  PZ_Stop(r.player);
  EXPECT_EQ(Positions(r.Messages()), (std::vector<intptr_t>{0, 0}));
  EXPECT_FALSE(PZ_IsPlaying(r.player));
}

TEST_F(PZPlaybackTest, APulledCardIsReportedAndPlaybackStopsCleanly) {
  Card(1);
  QDiskSystem::SetWatchTick(std::chrono::milliseconds(1));
  rig::OpenCardAndList(r, 1);
  ASSERT_EQ(PZ_PlayIndex(r.player, 0), 0);
  r.first.HoldAt(r.first.RepaintRequests() + 3);
  EXPECT_FALSE(PZ_Play(r.player));
  ASSERT_TRUE(r.first.WaitUntilHeld());
  platform::faults::Vanish(image);
  EXPECT_TRUE(r.window.WaitFor(WM_CARD_REMOVED, 60000));
  r.first.Release();
  // what the main window does with the message: stop, close the source, let the card go
  PZ_Stop(r.player);
  PZ_Close(r.player);
  PZ_UninitCard();
  EXPECT_FALSE(PZ_IsPlaying(r.player));
  EXPECT_FALSE(PZ_IsOpen(r.player));
  EXPECT_FALSE(r.ThreadsAlive());
  EXPECT_FALSE(QDiskSystem::Instance().IsInitialized());
  EXPECT_EQ(QDiskSystem::Instance().OpenFileCount(), 0u);
  platform::faults::Reset();
  QDiskSystem::SetWatchTick(std::chrono::milliseconds(100));
}
