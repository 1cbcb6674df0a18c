// The sound output as the play loop's master clock at normal speed: the drift between the sound
// queued and each packet's place, the next recording's first packet at a join, packets at other speeds.
// The renderer plays into a fake device whose play cursor moves with the manual clock as frames are
// shown, so the test decides exactly how far the sound runs ahead of the pictures.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/audio/CDSoundRenderer.h"
#include "engine/fakes/TestPlayer.h"
#include "platform/Trace.h"
#include "platform/dsound/FakeSoundDevice.h"

using fakes::FakeLibrary;
using fakes::FakeRecording;
using fakes::PlayList;
using fakes::TestPlayer;

namespace {

constexpr uint32_t kFps = 20;
constexpr uint64_t kPeriodMs = 50;
constexpr uint32_t kBytesPerMs = 16;  // 8000 Hz, 16-bit mono

FakeRecording WithSound(uint32_t id, uint32_t frames) {
  FakeRecording r;
  r.id = id;
  r.frames = frames;
  r.fps = kFps;
  r.audio = true;
  return r;
}

class PlayAudioTest : public ::testing::Test {
 protected:
  std::unique_ptr<TestPlayer> Player(uint64_t stepMs = kPeriodMs) {
    return fakes::ClockedPlayer(&library, &clock, stepMs);
  }

  platform::ManualClock clock{5000000};
  platform::ScopedClock scoped{clock.Source()};
  FakeLibrary library;
};

// A player whose packets go to a renderer on a fake device; the device's cursor follows the clock,
// plus what the test adds.
class RenderedPlayback {
 public:
  explicit RenderedPlayback(TestPlayer& player) : renderer_(host_.Factory()) {
    EXPECT_TRUE(renderer_.Init(nullptr));
    EXPECT_TRUE(renderer_.SetFormat(1, 1, 8000, 16));
    player.audioOutput = [this](MediaPacket* packet, uint32_t* queued) {
      if (!packet->data) return 0;
      _frame_t chunk;
      chunk.fdata = packet->data;
      chunk.fsize = packet->size;
      chunk.ftype = ft_imaadpcm;
      return renderer_.Process(&chunk, queued);
    };
    player.afterFrame = [this, &player](const MediaFrame&) {
      uint64_t ms = player.videoStepMs.load();
      ms = ms * (1000 + skewPerMille.load()) / 1000;
      if (++frames_ == jumpAtFrame.load()) ms += jumpMs.load();
      host_.Buffer()->Consume(static_cast<uint32_t>(ms * kBytesPerMs));  // moves only while playing
    };
  }

  std::atomic<uint32_t> jumpAtFrame{0};
  std::atomic<uint64_t> jumpMs{0};
  std::atomic<uint64_t> skewPerMille{0};

 private:
  platform::dsound::FakeSoundHost host_;
  CDSoundRenderer renderer_;
  uint32_t frames_ = 0;  // the play thread's
};

// Events 7 raised before the end of play (the rewind's comes after event 6).
size_t SeeksBeforeTheEnd(TestPlayer& player) {
  size_t n = 0;
  for (const auto& e : player.Events()) {
    if (e.id == kPlayerEnd || e.id == kPlayerStopped) break;
    n += e.id == kPlayerPosition;
  }
  return n;
}

TEST_F(PlayAudioTest, ASoundJumpOf299MsOnlyShiftsTheClockOneOf301MsReSeeks) {
  library.Add("sound", WithSound(1, 120));
  for (const uint64_t jump : {299u, 301u}) {
    SCOPED_TRACE("jump " + std::to_string(jump));
    auto player = Player();
    RenderedPlayback output(*player);
    output.jumpAtFrame = 36;  // after the packet of second 4 was handed on, before that of second 5
    output.jumpMs = jump;
    ASSERT_EQ(player->OpenSingle("sound"), kOpenOk);
    player->Clear();
    platform::TraceCapture trace;
    ASSERT_EQ(player->Play(), 0);
    if (jump == 299) {
      ASSERT_TRUE(player->WaitForEnd());
      EXPECT_EQ(SeeksBeforeTheEnd(*player), 0u);
      EXPECT_FALSE(trace.Contains("Audio drift"));
      // the pictures caught up with the sound: frames were passed over after the jump
      const auto shown = player->ShownFrames();
      EXPECT_LT(shown.size(), 120u);
      for (size_t i = 1; i + 1 < shown.size(); ++i) EXPECT_GT(shown[i].number, shown[i - 1].number);
    } else {
      ASSERT_TRUE(player->WaitForEvent(kPlayerPosition));
      player->Stop();
      EXPECT_TRUE(trace.Contains("Audio drift ~~~~~~~~ -301 ,"));
      // re-seeks to the last frame shown, re-aligned at its second
      const auto position = player->EventsOf(kPlayerPosition)[0].value;
      EXPECT_EQ(position, 40);
    }
  }
}

TEST_F(PlayAudioTest, ASteadySmallSkewOfTheSoundIsAbsorbedWithoutASeek) {
  library.Add("skew", WithSound(1, 160));
  auto player = Player();
  RenderedPlayback output(*player);
  output.skewPerMille = 20;  // the sound runs 2 % fast: 20 ms a second
  ASSERT_EQ(player->OpenSingle("skew"), kOpenOk);
  player->Clear();
  platform::TraceCapture trace;
  ASSERT_EQ(player->Play(), 0);
  ASSERT_TRUE(player->WaitForEnd());
  EXPECT_EQ(SeeksBeforeTheEnd(*player), 0u);
  EXPECT_FALSE(trace.Contains("Audio drift"));
  EXPECT_GE(player->ShownFrames().size(), 150u);
}

TEST_F(PlayAudioTest, EveryChunkIsHandedOnOnceAcrossAJoinInTimeOrEarly) {
  // "early": the first recording's sound ends two seconds before its pictures, so the next one's
  // first packet comes when the sound queued is short of the video left
  struct Case {
    const char* what;
    uint32_t firstChunks;
    const char* line;
  };
  for (const Case c : {Case{"in time", fakes::kNoLimit, "MyAudio first audio ok"},
                       Case{"early", 1, "MyAudio first audio wait"}}) {
    SCOPED_TRACE(c.what);
    FakeRecording a = WithSound(1, 60);
    a.audioChunks = c.firstChunks;
    library.Add("a", a);
    library.Add("b", WithSound(2, 40));
    auto player = Player();
    player->SetPlayList(PlayList({"a", "b"}));
    ASSERT_EQ(player->PlayIndex(0), kOpenOk);
    player->Clear();
    platform::TraceCapture trace;
    ASSERT_EQ(player->Play(), 0);
    ASSERT_TRUE(player->WaitForEnd());

    std::vector<std::pair<uint32_t, uint32_t>> handed;
    for (const auto& h : player->HandedPackets()) handed.emplace_back(h.id, h.chunk);
    std::vector<std::pair<uint32_t, uint32_t>> want;
    for (uint32_t k = 0; k < std::min(3u, c.firstChunks); ++k) want.emplace_back(1, k);
    want.emplace_back(2, 0);
    want.emplace_back(2, 1);
    EXPECT_EQ(handed, want);
    EXPECT_TRUE(trace.Contains(c.line));
    EXPECT_EQ(player->EventsOf(kPlayerNext).size(), 1u);
  }
}

TEST_F(PlayAudioTest, AtOtherSpeedsPacketsAreHandedOnWithoutTheirData) {
  library.Add("fast", WithSound(1, 200));
  auto player = Player(10);
  ASSERT_EQ(player->OpenSingle("fast"), kOpenOk);
  player->SetSpeed(8);
  ASSERT_EQ(player->Play(), 0);
  // to the end: how many frames the reader passes over at this speed depends on when its first rate
  // measurement falls, so no count of frames shown is certain to come
  ASSERT_TRUE(player->WaitForEnd());
  const auto handed = player->HandedPackets();
  ASSERT_FALSE(handed.empty());
  for (const auto& h : handed) EXPECT_FALSE(h.withData);
}

TEST_F(PlayAudioTest, ARefusedPacketIsOfferedAgainOnceDueAndALateOneIsDropped) {
  library.Add("refuse", WithSound(1, 120));
  auto player = Player();
  // an output that plays a second per packet taken; it refuses packet 1 twice and packet 3 ten times
  // (its hole in the sound then re-seeks, and packet 3 comes again)
  int refusedFirst = 0, refusedThird = 0;
  fakes::OutputModel output(&clock);
  player->audioOutput = [&](MediaPacket* packet, uint32_t* queued) {
    uint32_t chunk = 0;
    std::memcpy(&chunk, packet->data + 4, 4);
    if ((chunk == 1 && refusedFirst++ < 2) || (chunk == 3 && refusedThird++ < 10)) return -1;
    *queued = output.Take();
    return 0;
  };
  ASSERT_EQ(player->OpenSingle("refuse"), kOpenOk);
  player->Clear();
  ASSERT_EQ(player->Play(), 0);
  ASSERT_TRUE(player->WaitForEnd());
  player->Stop();

  std::vector<uint32_t> offered;
  for (const auto& h : player->HandedPackets()) {
    offered.push_back(h.chunk);
    if (h.chunk == 4) break;  // what follows the dropped packet
  }
  // packet 1, refused while early, comes again only once it is due; packet 3 is offered until it is
  // late, then dropped, and packet 4 follows
  ASSERT_GE(offered.size(), 7u);
  EXPECT_EQ(std::vector<uint32_t>(offered.begin(), offered.begin() + 5), (std::vector<uint32_t>{0, 1, 1, 1, 2}));
  EXPECT_GE(std::count(offered.begin(), offered.end(), 3u), 2);
  EXPECT_EQ(offered.back(), 4u);
  EXPECT_EQ(std::count(offered.begin() + 5, offered.end() - 1, 3u), static_cast<long>(offered.size() - 6));
}

TEST_F(PlayAudioTest, ASeekThePlayLoopAskedOfItselfStaysPendingThroughAPauseUntilTheNextPlay) {
  library.Add("pend", WithSound(1, 200));
  auto player = Player();
  std::atomic<bool> drifted{false};
  // the third packet finds far too little sound queued: the loop asks itself for a seek; the test
  // pauses the player before the loop's next turn could perform it
  player->audioOutput = [&](MediaPacket* packet, uint32_t* queued) {
    uint32_t chunk = 0;
    std::memcpy(&chunk, packet->data + 4, 4);
    *queued = chunk == 2 ? 0 : chunk * 1000;
    if (chunk == 2 && !drifted.exchange(true)) {
      while (player->GetState() != PlayCtrl::kPaused) std::this_thread::yield();
    }
    return 0;
  };
  ASSERT_EQ(player->OpenSingle("pend"), kOpenOk);
  player->Clear();
  ASSERT_EQ(player->Play(), 0);
  while (!drifted.load()) std::this_thread::yield();
  ASSERT_EQ(player->Pause(), 0);
  EXPECT_TRUE(player->EventsOf(kPlayerPosition).empty());
  const uint32_t last = player->ShownFrames().back().number;

  EXPECT_EQ(player->Seek(150), 0);  // the pending seek comes first
  EXPECT_TRUE(player->EventsOf(kPlayerPosition).empty());

  ASSERT_EQ(player->Play(), 0);
  ASSERT_TRUE(player->WaitForEvent(kPlayerPosition));
  player->Stop();
  EXPECT_EQ(player->EventsOf(kPlayerPosition)[0].value, last / kFps * kFps);
}

}  // namespace
