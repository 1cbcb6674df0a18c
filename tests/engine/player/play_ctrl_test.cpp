// The player's commands while no play thread runs: opening, the still frame of a seek, stop and
// rewind, the list and repeat range, the speed index.
#include <gtest/gtest.h>

#include "engine/fakes/TestPlayer.h"

using fakes::FakeLibrary;
using fakes::FakeRecording;
using fakes::TestPlayer;

namespace {

// Each test builds its own TestPlayer on this library, and the player is destroyed before the
// library it reads from. The one shared recording has 120 frames, so the frame numbers a seek can
// reach are 0 to 119.
class PlayCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeRecording r;
    r.id = 7;
    r.frames = 120;
    r.fps = 30;
    library.Add("rec", r);
  }
  FakeLibrary library;
};

TEST(PlayCtrlConstructionTest, APlayerWhoseRingCannotBeHadIsNotMade) {
  FakeLibrary library;
  // Each ring in turn is asked for 2^50 bytes while the other keeps its normal size, so a failed
  // allocation of either one must leave the constructor as bad_alloc.
  EXPECT_THROW(TestPlayer(&library, size_t{1} << 50, PlayCtrl::kAudioRingSize), std::bad_alloc);
  EXPECT_THROW(TestPlayer(&library, PlayCtrl::kVideoRingSize, size_t{1} << 50), std::bad_alloc);
  TestPlayer player(&library);
  EXPECT_EQ(player.GetState(), PlayCtrl::kStopped);  // the decoders are set
  EXPECT_EQ(player.GetSpeed(), kSpeedNormal);
  EXPECT_EQ(player.GetPlayMode(), PlayCtrl::kProcessBufferMode);
  EXPECT_FALSE(player.IsOpen());
  // With decoders but no recording, each command answers 1. Seek returns the frame reached when it
  // succeeds, so asking for frame 3 keeps this refusal distinct from a landing.
  EXPECT_EQ(player.Play(), 1);
  EXPECT_EQ(player.Pause(), 1);
  EXPECT_EQ(player.Stop(), 1);
  EXPECT_EQ(player.Seek(3), 1);
}

TEST_F(PlayCtrlTest, OpeningShowsTheFirstFrameOrReportsWhyNot) {
  FakeRecording r;
  r.videoCode = kVideoH264;
  library.Add("h264", r);
  // Starting again from a default recording gives each entry exactly one defect, so the result
  // code can come from that defect alone.
  r = FakeRecording();
  r.fps = 0;
  library.Add("nofps", r);
  r = FakeRecording();
  r.durationNs = 0;
  library.Add("noperiod", r);
  r = FakeRecording();
  r.openFails = true;
  library.Add("broken", r);

  struct Case {
    const char* name;
    int result;
  };
  for (const Case c : {Case{"missing", kOpenFailed}, Case{"broken", kOpenFailed}, Case{"h264", kOpenNotMjpeg},
                       Case{"nofps", kOpenNoTiming}, Case{"noperiod", kOpenNoTiming}}) {
    // A new player for each case starts in kStopped with no events, so kNothingOpen afterwards is
    // the work of the failed open, which is reported by its return value and not by an event.
    TestPlayer player(&library);
    EXPECT_EQ(player.OpenSingle(c.name), c.result) << c.name;
    EXPECT_EQ(player.GetState(), PlayCtrl::kNothingOpen) << c.name;
    EXPECT_FALSE(player.IsOpen()) << c.name;
    EXPECT_TRUE(player.ShownFrames().empty()) << c.name;
    EXPECT_TRUE(player.Events().empty()) << c.name;
  }

  TestPlayer player(&library);
  ASSERT_EQ(player.OpenSingle("rec"), kOpenOk);
  EXPECT_EQ(player.GetState(), PlayCtrl::kStopped);
  EXPECT_EQ(player.GetOpenMode(), PlayCtrl::kSingleFile);
  const auto events = player.Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].id, kPlayerOpened);
  EXPECT_EQ(events[1].id, kPlayerFrameCount);
  EXPECT_EQ(events[1].value, 120);
  // Opening alone puts frame 0 on show; Play has not been called.
  const auto shown = player.ShownFrames();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].id, 7u);
  EXPECT_EQ(shown[0].number, 0u);
  EXPECT_TRUE(shown[0].intact);

  PlayCtrl* none = &player;
  none->Unload();
  EXPECT_EQ(player.GetState(), PlayCtrl::kNothingOpen);
  // The same name opened above, so the different answer comes from Unload having taken the
  // decoders away.
  EXPECT_EQ(player.OpenFile("rec"), kOpenNoDecoder);
  EXPECT_EQ(player.Close(), -1);
}

TEST_F(PlayCtrlTest, ARecordingWithoutAFrameOpensAndShowsNothing) {
  FakeRecording r;
  r.frames = 5;
  // The recording claims 5 frames but its video yields none, so a seek to 3 passes the range check
  // and only the read of the picture comes back empty.
  r.videoEndsAfter = 0;
  library.Add("empty", r);
  TestPlayer player(&library);
  EXPECT_EQ(player.OpenSingle("empty"), kOpenOk);
  EXPECT_TRUE(player.ShownFrames().empty());
  EXPECT_EQ(player.Seek(3), 3);  // the seek lands, but no frame comes back
  EXPECT_TRUE(player.ShownFrames().empty());
  EXPECT_EQ(player.EventsOf(kPlayerPosition).size(), 1u);
}

TEST_F(PlayCtrlTest, ASeekWhilePausedShowsTheFrameReachedAndOneBeyondTheEndChangesNothing) {
  TestPlayer player(&library);
  ASSERT_EQ(player.OpenSingle("rec"), kOpenOk);
  player.Clear();
  EXPECT_EQ(player.Seek(100), 100);
  EXPECT_EQ(player.GetState(), PlayCtrl::kPaused);
  ASSERT_EQ(player.EventsOf(kPlayerPosition).size(), 1u);
  EXPECT_EQ(player.EventsOf(kPlayerPosition)[0].value, 100);
  ASSERT_EQ(player.ShownFrames().size(), 1u);
  EXPECT_EQ(player.ShownFrames()[0].number, 100u);
  // Reading frame 100 to show it moves the decoder one past it.
  EXPECT_EQ(player.DecoderA().GetCurrentFrame(), 101u);  // Play re-aligns from here

  player.Clear();
  // Frame 120 is the first number past the end, since counting starts at 0; 5000 is far beyond it.
  EXPECT_EQ(player.Seek(120), -1);
  EXPECT_EQ(player.Seek(5000), -1);
  EXPECT_TRUE(player.Events().empty());
  EXPECT_TRUE(player.ShownFrames().empty());
  EXPECT_EQ(player.DecoderA().GetCurrentFrame(), 101u);
  EXPECT_EQ(player.GetState(), PlayCtrl::kPaused);
}

TEST_F(PlayCtrlTest, StopOfAPausedPlayerRewindsToFrameZero) {
  TestPlayer player(&library);
  ASSERT_EQ(player.OpenSingle("rec"), kOpenOk);
  // The seek leaves the player paused at frame 50; clearing its event and picture leaves only what
  // Stop produces.
  player.Seek(50);
  player.Clear();
  EXPECT_EQ(player.Stop(), 0);
  const auto events = player.Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].id, kPlayerStopped);
  EXPECT_EQ(events[1].id, kPlayerPosition);
  EXPECT_EQ(events[1].value, 0);
  ASSERT_EQ(player.ShownFrames().size(), 1u);
  EXPECT_EQ(player.ShownFrames()[0].number, 0u);
  // The rewind ends as a seek does, in kPaused and not in kStopped.
  EXPECT_EQ(player.GetState(), PlayCtrl::kPaused);

  player.Clear();
  EXPECT_EQ(player.Close(), 0);
  ASSERT_EQ(player.Events().size(), 1u);
  EXPECT_EQ(player.Events()[0].id, kPlayerClosed);
  EXPECT_FALSE(player.IsOpen());
}

TEST_F(PlayCtrlTest, ThePlayListAndItsRepeatRange) {
  TestPlayer player(&library);
  EXPECT_EQ(player.PlayIndex(0), -1);  // empty list
  EXPECT_EQ(player.SetPlayList({}), 0);
  EXPECT_EQ(player.GetOpenMode(), PlayCtrl::kSingleFile);  // an empty list changes nothing
  // The same name may stand in the list more than once, and a name that cannot be opened is
  // accepted here; it fails only when its index is played.
  ASSERT_EQ(player.SetPlayList(fakes::PlayList({"rec", "rec", "missing", "rec"})), 0);
  EXPECT_EQ(player.GetOpenMode(), PlayCtrl::kPlayList);
  EXPECT_EQ(player.GetPlayListSize(), 4u);

  struct Repeat {
    int32_t first;
    uint32_t last;
    int result;
  };
  // With four entries the last valid index is 3, so 0..4 is refused, and a first of -1 means no
  // repeat. A range given backwards, 3..1, is accepted like 1..3. The two that answer 0 run before
  // repeat has ever been on.
  for (const Repeat r : {Repeat{0, 4, 0}, Repeat{-1, 0, 0}, Repeat{1, 3, 1}, Repeat{3, 1, 1}, Repeat{0, 3, 1}}) {
    EXPECT_EQ(player.SetRepeat(r.first, r.last), r.result) << r.first << ".." << r.last;
    EXPECT_EQ(player.IsRepeat(), r.result == 1);
  }

  EXPECT_EQ(player.PlayIndex(4), -1);  // the list's length
  EXPECT_TRUE(player.ShownFrames().empty());
  ASSERT_EQ(player.SetRepeat(0, 1), 1);
  EXPECT_EQ(player.PlayIndex(3), kOpenOk);  // outside the range: repeat goes off
  EXPECT_FALSE(player.IsRepeat());
  EXPECT_EQ(player.GetCurrentIndex(), 3u);
  EXPECT_EQ(player.GetState(), PlayCtrl::kStopped);
  EXPECT_EQ(player.ShownFrames().size(), 1u);

  // Index 2 lies inside 1..3, so repeat stays on even though opening that entry fails.
  player.SetRepeat(1, 3);
  player.Clear();
  EXPECT_EQ(player.PlayIndex(2), kOpenFailed);  // the old recording is closed first
  EXPECT_TRUE(player.IsRepeat());
  EXPECT_EQ(player.GetState(), PlayCtrl::kNothingOpen);
  // The close of the old recording is the only event; the failed open adds none.
  ASSERT_EQ(player.Events().size(), 1u);
  EXPECT_EQ(player.Events()[0].id, kPlayerClosed);

  player.ClearPlayList();
  EXPECT_EQ(player.GetPlayListSize(), 0u);
}

TEST_F(PlayCtrlTest, TheSpeedIndexChangesOnlyToAnotherValidIndex) {
  TestPlayer player(&library);
  // Valid indexes run from 0 to 8, so 9 is the first one too high and leaves the speed as it was.
  // The two ends, 8 and 0, are both taken below.
  player.SetSpeed(9);
  EXPECT_EQ(player.GetSpeed(), kSpeedNormal);
  player.SetSpeed(kSpeedNormal);
  EXPECT_EQ(player.GetSpeed(), kSpeedNormal);
  player.SetSpeed(8);
  EXPECT_EQ(player.GetSpeed(), 8);
  player.SetSpeed(0);
  EXPECT_EQ(player.GetSpeed(), 0);
}

}  // namespace
