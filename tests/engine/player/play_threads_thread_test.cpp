// The player's three threads at work: a recording played to its end, a play list played without a gap,
// the repeat range, list entries that cannot be prefetched, pause, seek and speed while playing, and
// the frames' pacing. The clock is a manual one that moves only as frames are shown, so that nothing
// here depends on how fast the machine is: a frame is late only when the test makes it so.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/fakes/TestPlayer.h"
#include "platform/Trace.h"

using fakes::FakeLibrary;
using fakes::FakeRecording;
using fakes::PlayList;
using fakes::Shown;
using fakes::TestPlayer;

namespace {

constexpr uint32_t kFps = 20;  // 50 ms frames; at 21 frames a second or fewer the reader never skips by itself
constexpr uint64_t kPeriodMs = 1000 / kFps;

class PlayThreadsTest : public ::testing::Test {
 protected:
  FakeRecording Recording(uint32_t id, uint32_t frames) {
    FakeRecording r;
    r.id = id;
    r.frames = frames;
    r.fps = kFps;
    return r;
  }
  void Add(const std::string& name, const FakeRecording& r) { library.Add(name, r); }
  std::unique_ptr<TestPlayer> Player(uint64_t stepMs = kPeriodMs) {
    return fakes::ClockedPlayer(&library, &clock, stepMs);
  }

  platform::ManualClock clock{1000000};
  platform::ScopedClock scoped{clock.Source()};
  FakeLibrary library;
};

// The (recording, frame) pairs shown, in order.
std::vector<std::pair<uint32_t, uint32_t>> Sequence(const std::vector<Shown>& shown) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (const Shown& s : shown) out.emplace_back(s.id, s.number);
  return out;
}

std::vector<std::pair<uint32_t, uint32_t>> Whole(uint32_t id, uint32_t frames) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (uint32_t n = 0; n < frames; ++n) out.emplace_back(id, n);
  return out;
}

using Frames = std::vector<std::pair<uint32_t, uint32_t>>;

Frames Head(const Frames& seq, size_t n) { return Frames(seq.begin(), seq.begin() + std::min(n, seq.size())); }

std::vector<int64_t> Values(const std::vector<fakes::Event>& events) {
  std::vector<int64_t> out;
  for (const auto& e : events) out.push_back(e.value);
  return out;
}

TEST_F(PlayThreadsTest, ARecordingPlaysEveryFrameOnceThenRewindsToFrameZeroPaused) {
  Add("one", Recording(1, 30));
  auto player = Player();
  ASSERT_EQ(player->OpenSingle("one"), kOpenOk);
  player->Clear();
  ASSERT_EQ(player->Play(), 0);
  EXPECT_TRUE(player->IsPlaying());
  ASSERT_TRUE(player->WaitForEnd());

  auto want = Whole(1, 30);
  want.emplace_back(1, 0);  // the rewind's frame
  const auto shown = player->ShownFrames();
  EXPECT_EQ(Sequence(shown), want);
  for (const Shown& s : shown) EXPECT_TRUE(s.intact) << s.number;
  // frames one period apart on the clock: none was passed over, none shown twice
  for (size_t i = 2; i + 1 < shown.size(); ++i) EXPECT_EQ(shown[i].clockMs - shown[i - 1].clockMs, kPeriodMs);

  std::vector<int> ids;
  for (const auto& e : player->Events()) ids.push_back(e.id);
  EXPECT_EQ(ids, (std::vector<int>{kPlayerStarted, kPlayerEnd, kPlayerPosition}));
  EXPECT_EQ(player->EventsOf(kPlayerPosition)[0].value, 0);
  player->Stop();  // joins the loop that has ended; the player stays paused at frame 0
  EXPECT_EQ(player->GetState(), PlayCtrl::kPaused);
  EXPECT_FALSE(player->ThreadsAlive());
}

TEST_F(PlayThreadsTest, APlayListOfThreePlaysWithoutAGapOneSwitchAtEachJoin) {
  Add("a", Recording(1, 24));
  Add("b", Recording(2, 33));
  Add("c", Recording(3, 17));
  auto player = Player();
  player->SetPlayList(PlayList({"a", "b", "c"}));
  ASSERT_EQ(player->PlayIndex(0), kOpenOk);
  player->Clear();
  ASSERT_EQ(player->Play(), 0);
  ASSERT_TRUE(player->WaitForEnd());

  auto want = Whole(1, 24);
  for (const auto& f : Whole(2, 33)) want.push_back(f);
  for (const auto& f : Whole(3, 17)) want.push_back(f);
  want.emplace_back(3, 0);  // rewound in the last recording
  const auto shown = player->ShownFrames();
  EXPECT_EQ(Sequence(shown), want);
  for (const Shown& s : shown) EXPECT_TRUE(s.intact) << s.id << ":" << s.number;

  EXPECT_EQ(player->EventsOf(kPlayerNext).size(), 2u);
  EXPECT_EQ(player->EventsOf(kPlayerClosed).size(), 2u);
  EXPECT_EQ(player->EventsOf(kPlayerOpened).size(), 2u);
  EXPECT_EQ(Values(player->EventsOf(kPlayerFrameCount)), (std::vector<int64_t>{33, 17}));
  EXPECT_EQ(Values(player->EventsOf(kPlayerListIndex)), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(player->EventsOf(kPlayerEnd).size(), 1u);
  EXPECT_EQ(player->GetCurrentIndex(), 2u);
}

TEST_F(PlayThreadsTest, TheRepeatRangeWrapsFromItsLastEntryToItsFirst) {
  for (uint32_t i = 0; i < 5; ++i) Add("r" + std::to_string(i), Recording(10 + i, 8));
  auto player = Player();
  player->SetPlayList(PlayList({"r0", "r1", "r2", "r3", "r4"}));
  ASSERT_EQ(player->PlayIndex(2), kOpenOk);
  ASSERT_EQ(player->SetRepeat(2, 4), 1);
  player->Clear();
  ASSERT_EQ(player->Play(), 0);
  ASSERT_TRUE(player->WaitForEvent(kPlayerListIndex, 4));
  ASSERT_TRUE(player->WaitForFrames(8 * 5));
  player->Stop();

  EXPECT_EQ(Values(player->EventsOf(kPlayerListIndex)).size() >= 4, true);
  const auto indexes = Values(player->EventsOf(kPlayerListIndex));
  EXPECT_EQ(std::vector<int64_t>(indexes.begin(), indexes.begin() + 4), (std::vector<int64_t>{3, 4, 2, 3}));
  auto want = Whole(12, 8);
  for (uint32_t id : {13u, 14u, 12u, 13u})
    for (const auto& f : Whole(id, 8)) want.push_back(f);
  const auto seq = Sequence(player->ShownFrames());
  ASSERT_GE(seq.size(), want.size());
  EXPECT_EQ(Head(seq, want.size()), want);
  EXPECT_TRUE(player->EventsOf(kPlayerEnd).empty());
}

TEST_F(PlayThreadsTest, ARepeatRangeOfOneEntryPlaysItAgainAndAgain) {
  Add("x", Recording(1, 6));
  Add("y", Recording(2, 9));
  auto player = Player();
  player->SetPlayList(PlayList({"x", "y"}));
  ASSERT_EQ(player->PlayIndex(1), kOpenOk);
  ASSERT_EQ(player->SetRepeat(1, 1), 1);
  player->Clear();
  ASSERT_EQ(player->Play(), 0);
  ASSERT_TRUE(player->WaitForEvent(kPlayerListIndex, 2));
  ASSERT_TRUE(player->WaitForFrames(9 * 3));
  player->Stop();
  auto want = Whole(2, 9);
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& f : Whole(2, 9)) want.push_back(f);
  const auto seq = Sequence(player->ShownFrames());
  EXPECT_EQ(Head(seq, want.size()), want);
  const auto indexes = Values(player->EventsOf(kPlayerListIndex));
  EXPECT_EQ(std::vector<int64_t>(indexes.begin(), indexes.begin() + 2), (std::vector<int64_t>{1, 1}));
}

TEST_F(PlayThreadsTest, AnEntryThatCannotBePrefetchedIsPassedOverAndTheNextPlays) {
  struct Failure {
    const char* what;
    void (*spoil)(FakeRecording&);
  };
  const Failure failures[] = {
      {"cannot be opened", [](FakeRecording& r) { r.openFails = true; }},
      {"not Motion-JPEG", [](FakeRecording& r) { r.videoCode = kVideoH264; }},
      {"no frames", [](FakeRecording& r) { r.frames = 0; }},
      {"no frame rate", [](FakeRecording& r) { r.fps = 0; }},
      {"no frame period", [](FakeRecording& r) { r.durationNs = 0; }},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.what);
    for (uint32_t i = 0; i < 5; ++i) {
      FakeRecording r = Recording(20 + i, 8);
      if (i == 3) f.spoil(r);
      Add("e" + std::to_string(i), r);
    }
    auto player = Player();
    player->SetPlayList(PlayList({"e0", "e1", "e2", "e3", "e4"}));
    ASSERT_EQ(player->PlayIndex(2), kOpenOk);
    player->Clear();
    ASSERT_EQ(player->Play(), 0);
    ASSERT_TRUE(player->WaitForEnd());

    auto want = Whole(22, 8);
    for (const auto& fr : Whole(24, 8)) want.push_back(fr);
    want.emplace_back(24, 0);
    EXPECT_EQ(Sequence(player->ShownFrames()), want);

    // after entry 2: 8 with 0 and 10 with 3 for the entry passed over, then the switch to entry 4
    std::vector<std::pair<int, int64_t>> events;
    for (const auto& e : player->Events())
      if (e.id != kPlayerStarted) events.emplace_back(e.id, e.value);
    const std::vector<std::pair<int, int64_t>> expected = {
        {kPlayerFrameCount, 0}, {kPlayerListIndex, 3}, {kPlayerNext, 0},     {kPlayerClosed, 0},
        {kPlayerOpened, 0},     {kPlayerFrameCount, 8}, {kPlayerListIndex, 4}, {kPlayerEnd, 0},
        {kPlayerPosition, 0},
    };
    EXPECT_EQ(events, expected);
  }
}

TEST_F(PlayThreadsTest, PauseStopsAfterTheFrameShownAndPlayGoesOnFromThatSecond) {
  Add("p", Recording(1, 100));
  auto player = Player();
  ASSERT_EQ(player->OpenSingle("p"), kOpenOk);
  ASSERT_EQ(player->Play(), 0);
  ASSERT_TRUE(player->WaitForFrames(30));
  ASSERT_EQ(player->Pause(), 0);
  EXPECT_EQ(player->GetState(), PlayCtrl::kPaused);
  EXPECT_EQ(player->Pause(), 1);  // not playing
  EXPECT_EQ(player->EventsOf(kPlayerPaused).size(), 1u);
  const uint32_t last = player->ShownFrames().back().number;
  EXPECT_EQ(player->DecoderA().GetCurrentFrame(), last + 1);
  EXPECT_FALSE(player->ThreadsAlive());

  const size_t before = player->ShownFrames().size();
  ASSERT_EQ(player->Play(), 0);
  ASSERT_TRUE(player->WaitForFrames(before + 5));
  player->Pause();
  EXPECT_EQ(player->ShownFrames()[before].number, (last + 1) / kFps * kFps);  // re-aligned at its second
}

TEST_F(PlayThreadsTest, ASeekWhilePlayingLandsOnItsSecondAndPlaysOnFromThere) {
  Add("s", Recording(1, 200));
  auto player = Player();
  ASSERT_EQ(player->OpenSingle("s"), kOpenOk);
  ASSERT_EQ(player->Play(), 0);
  ASSERT_TRUE(player->WaitForFrames(5));
  EXPECT_EQ(player->Seek(200), -1);  // beyond the recording: refused at once
  EXPECT_EQ(player->Seek(125), 125);
  ASSERT_TRUE(player->WaitForEvent(kPlayerPosition));
  EXPECT_EQ(player->EventsOf(kPlayerPosition)[0].value, 120);
  const size_t at = player->ShownFrames().size();
  ASSERT_TRUE(player->WaitForFrames(at + 10));
  player->Stop();
  // the frames after the seek start at 120 and run on in order
  const auto shown = player->ShownFrames();
  size_t i = 0;
  while (i < shown.size() && shown[i].number != 120) ++i;
  ASSERT_LT(i + 10, shown.size());
  for (size_t k = 1; k < 10; ++k) EXPECT_EQ(shown[i + k].number, 120 + k);
}

TEST_F(PlayThreadsTest, FramesArePacedAtEachSpeedAndLateOnesArePassedOver) {
  // stepMs: how long each frame stays on the clock. A frame is late, and frames are passed over, only
  // when that is longer than the speed's frame period (50 ms x the factor).
  struct Case {
    int speed;
    uint64_t stepMs;
    bool passesOver;
  };
  const Case cases[] = {
      {kSpeedNormal, 50, false}, {kSpeedNormal, 100, true}, {8, 10, false}, {8, 20, true},
      {0, 100, false},           {0, 250, false},           {0, 500, true}, {6, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("speed " + std::to_string(c.speed) + ", " + std::to_string(c.stepMs) + " ms a frame");
    Add("pace", Recording(1, 400));
    auto player = Player(c.stepMs);
    ASSERT_EQ(player->OpenSingle("pace"), kOpenOk);
    player->SetSpeed(static_cast<uint32_t>(c.speed));
    player->Clear();
    ASSERT_EQ(player->Play(), 0);
    ASSERT_TRUE(player->WaitForFrames(14));
    player->Stop();
    const auto shown = player->ShownFrames();
    bool gap = false;
    for (size_t i = 2; i < 14; ++i) {
      EXPECT_GT(shown[i].number, shown[i - 1].number);
      gap = gap || shown[i].number != shown[i - 1].number + 1;
    }
    EXPECT_EQ(gap, c.passesOver);
    if (c.speed != kSpeedNormal) {
      EXPECT_EQ(Values(player->EventsOf(kPlayerSpeed)), (std::vector<int64_t>{c.speed}));
    }
  }
}

TEST_F(PlayThreadsTest, ALateLoopPassesFramesOverButNeverTheRecordingsLast) {
  // Each frame stays three periods on the clock, so every take after the first passes two frames over
  // and asks the reader to pass as many over at the source. The reader is held before its second-last
  // frame until the loop has shown the frame read before it: the frames the loop asked to be passed
  // over then reach beyond the end of the recording.
  constexpr uint32_t kFrames = 8;
  TestPlayer* playing = nullptr;
  uint32_t readBefore = 0;  // the reader thread's
  FakeRecording r = Recording(1, kFrames);
  r.beforeFrame = [&](uint32_t n) {
    if (n + 2 < kFrames) {
      readBefore = n;
      return;
    }
    if (n + 2 > kFrames) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      const auto shown = playing->ShownFrames();
      if (!shown.empty() && shown.back().number >= readBefore) break;
      if (std::chrono::steady_clock::now() > until) break;  // a hang, which the checks below report
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  Add("late", r);
  auto player = Player(3 * kPeriodMs);
  playing = player.get();
  ASSERT_EQ(player->OpenSingle("late"), kOpenOk);
  player->Clear();
  ASSERT_EQ(player->Play(), 0);
  ASSERT_TRUE(player->WaitForEnd());

  const auto shown = player->ShownFrames();
  ASSERT_GE(shown.size(), 3u);
  EXPECT_LT(shown.size(), kFrames + 1) << "no frame was passed over";
  // the last picture before the end is the recording's last frame; then the rewind's frame 0
  EXPECT_EQ(shown[shown.size() - 2].number, kFrames - 1);
  EXPECT_EQ(shown.back().number, 0u);
  for (size_t i = 1; i + 1 < shown.size(); ++i) EXPECT_GT(shown[i].number, shown[i - 1].number);
}

TEST_F(PlayThreadsTest, BackAtNormalSpeedThePlayLoopReAlignsAtTheFrameShown) {
  Add("v", Recording(1, 400));
  auto player = Player(10);
  ASSERT_EQ(player->OpenSingle("v"), kOpenOk);
  player->SetSpeed(8);
  ASSERT_EQ(player->Play(), 0);
  ASSERT_TRUE(player->WaitForEvent(kPlayerSpeed));
  ASSERT_TRUE(player->WaitForFrames(60));
  player->videoStepMs = kPeriodMs;
  player->SetSpeed(kSpeedNormal);
  ASSERT_TRUE(player->WaitForEvent(kPlayerSpeed, 2));
  const size_t at = player->ShownFrames().size();
  ASSERT_TRUE(player->WaitForFrames(at + 5));
  player->Stop();
  const uint64_t seeks = player->DecoderA().Seeks() - 1;  // less the stop's rewind
  EXPECT_EQ(Values(player->EventsOf(kPlayerSpeed)), (std::vector<int64_t>{8, kSpeedNormal}));
  EXPECT_GE(seeks, 2u);  // Play's alignment and the one back at normal speed
  // no position event: the re-alignment is not a seek of the user's
  for (const auto& e : player->Events()) {
    if (e.id == kPlayerStopped) break;
    EXPECT_NE(e.id, kPlayerPosition);
  }
}

TEST_F(PlayThreadsTest, ARecordingWithoutAudioIsPacedByItsFramesAlone) {
  Add("mute", Recording(1, 40));
  auto player = Player();
  ASSERT_EQ(player->OpenSingle("mute"), kOpenOk);
  player->Clear();
  ASSERT_EQ(player->Play(), 0);
  ASSERT_TRUE(player->WaitForEnd());
  EXPECT_TRUE(player->HandedPackets().empty());
  auto want = Whole(1, 40);
  want.emplace_back(1, 0);
  EXPECT_EQ(Sequence(player->ShownFrames()), want);
}

}  // namespace
