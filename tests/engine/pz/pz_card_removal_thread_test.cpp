// The card pulled out under the running engine, through the flat interface as the windows drive it:
// the raw device's fault hook makes every read and write of the card fail from a given moment, and,
// where the machine allows it, a loop device over a card image is detached. The card watch reports the
// removal once; playback ends on the frame shown; a job ends with its failure reported; nothing on the
// PC is left looking whole that is not.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "CardPlayback.h"
#include "PlaybackRig.h"
#include "engine/jobs/CardChanges.h"
#include "engine/jobs/FakeJobSource.h"
#include "engine/jobs/save/SaveFixtures.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/RawDeviceFaults.h"
#include "platform/TimeZone.h"
#include "platform/VolumePath.h"

using rig::IndexOf;
using rig::Positions;

namespace {

constexpr int kFps = 5;
constexpr uint32_t kPeriodMs = 1000 / kFps;

class CardRemovalTest : public ::testing::Test {
 protected:
  CardRemovalTest() { QDiskSystem::SetWatchTick(std::chrono::milliseconds(1)); }
  ~CardRemovalTest() override {
    platform::faults::Reset();
    QDiskSystem::SetWatchTick(std::chrono::milliseconds(100));
  }
  void Card(const std::vector<fixtures::CardRecordingSpec>& recordings) {
    fixtures::CardImageSpec spec;
    spec.recordings = recordings;
    layout = fixtures::BuildCardImage(image, spec);
    cards = std::make_unique<fixtures::ScopedCardImages>(std::vector<std::string>{image});
  }
  // Waits a good many more watch ticks: a second report would have come by then.
  size_t RemovalsAfterAWhile() {
    const uint64_t probes = QDiskSystem::Instance().GetProbeCount();
    for (int i = 0; i < 2000 && QDiskSystem::Instance().GetProbeCount() < probes + 5; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    r.window.WaitUntilHandled(10000);
    return r.window.Count(WM_CARD_REMOVED);
  }

  fixtures::TempDir dir;
  std::string image = dir.File("card.img");
  fixtures::CardLayout layout;
  std::unique_ptr<fixtures::ScopedCardImages> cards;
  rig::Rig r{kPeriodMs};
};

}  // namespace

// The card goes while a recording plays, its reader well behind the end: what was read before is
// shown, then playback ends, the last position the window learns being the last frame shown (the
// rewind cannot read frame 0 from a card that is gone, so it does not claim it).
TEST_F(CardRemovalTest, PlaybackEndsOnTheLastFrameShownAndTheWatchReportsOnce) {
  Card({rig::SmallRecording(kFps, 70, 30)});
  rig::OpenCardAndList(r, 1);
  ASSERT_EQ(PZ_PlayIndex(r.player, 0), 0);
  r.first.HoldAt(r.first.RepaintRequests() + 3);
  EXPECT_FALSE(PZ_Play(r.player));
  ASSERT_TRUE(r.first.WaitUntilHeld());
  platform::faults::Vanish(image);
  r.first.Release();
  ASSERT_TRUE(r.WaitForEnd());
  EXPECT_EQ(RemovalsAfterAWhile(), 1u);

  const auto m = r.Messages();
  const size_t end = IndexOf(m, WM_PLAYER_END);
  ASSERT_LT(end, m.size());
  const std::vector<intptr_t> before = Positions(m, 0, end), after = Positions(m, end);
  ASSERT_FALSE(before.empty());
  EXPECT_LT(before.back(), 70 * kFps - 1);  // it did not get to the recording's end
  EXPECT_EQ(static_cast<uint32_t>(before.back()), r.player->GetCurrentFrame());
  EXPECT_TRUE(after.empty()) << after.front();
  PZ_Stop(r.player);
  PZ_Close(r.player);
  PZ_UninitCard();
  EXPECT_FALSE(r.ThreadsAlive());
}

// The card goes while a delete runs, a few transfers after the lock map was read: the recordings left
// are neither zeroed nor unlocked, nothing is written elsewhere, and the job ends with its failure
// (WM_JOB_FAILED -9, which asks the user to check the card) after its end message.
TEST_F(CardRemovalTest, ADeleteEndsWithItsFailureReported) {
  std::vector<fixtures::CardRecordingSpec> recordings;
  for (int i = 0; i < 3; ++i) recordings.push_back(rig::SmallRecording(kFps, 1, static_cast<uint8_t>(30 + i)));
  Card(recordings);
  for (int slot = 0; slot < 3; ++slot) fixtures::SetLockWord(image, layout, slot, fixtures::kLockManual);
  rig::OpenCardAndList(r, 3);
  PZ_SetCardVolumePath(r.ctrl, platform::VolumePathOf('D'));
  const std::string before = dir.File("before.img");
  fixtures::CopyCardImage(image, before);
  r.window.Clear();
  platform::faults::VanishAfter(image, 3);
  const GroupJobRequest request = TestRequest(0, 3);
  ASSERT_TRUE(PZ_DeleteByGroup(nullptr, &request, 1, 0));
  ASSERT_TRUE(r.window.WaitFor(WM_JOB_FAILED, 60000));
  PZ_StopJob(r.ctrl);
  const auto m = r.Messages();
  const size_t finished = IndexOf(m, WM_JOB_FINISHED), failed = IndexOf(m, WM_JOB_FAILED);
  ASSERT_LT(finished, failed);
  EXPECT_EQ(m[failed].lParam, kJobFailed);
  EXPECT_EQ(RemovalsAfterAWhile(), 1u);
  platform::faults::Reset();
  // only recordings' first sectors changed, not all of them, and the lock map not at all: no
  // recording left on the card lost its lock
  const std::vector<uint64_t> changed = fixtures::ChangedSectors(before, image);
  EXPECT_LT(changed.size(), 3u);
  for (uint64_t at : changed)
    EXPECT_TRUE(at == layout.SlotAddr(0) || at == layout.SlotAddr(1) || at == layout.SlotAddr(2)) << at;
  PZ_Close(r.player);
  PZ_UninitCard();
}

// The card goes while a save to the PC runs, after its first recording: the file being written, which
// can never be finished, is removed rather than closed as if whole, and the job ends with its failure.
TEST_F(CardRemovalTest, ASaveLeavesNoFileThatPassesForWhole) {
  platform::ScopedTimeZone zone{"UTC0"};
  Card({savetest::Recording(640, 480, 2), savetest::Recording(640, 480, 20)});
  rig::OpenCardAndList(r, 2);
  r.window.SetHandler([this](const platform::Message& m) -> intptr_t {
    if (m.id == WM_JOB_PROGRESS) platform::faults::Vanish(image);
    return 0;
  });
  const std::string path = dir.File("saved");
  const GroupJobRequest request = TestRequest(0, 2, path);
  ASSERT_TRUE(PZ_SaveByGroup(nullptr, &request, 1, kSaveWholeFrame));
  ASSERT_TRUE(r.window.WaitFor(WM_JOB_FAILED, 60000));
  PZ_StopJob(r.ctrl);
  const auto m = r.Messages();
  EXPECT_EQ(m[IndexOf(m, WM_JOB_FAILED)].lParam, kJobFailed);
  EXPECT_EQ(r.window.Count(WM_JOB_FINISHED), 0u);
  platform::faults::Reset();
  EXPECT_FALSE(std::filesystem::exists(path + ".avi"));
  PZ_Close(r.player);
  PZ_UninitCard();
}
