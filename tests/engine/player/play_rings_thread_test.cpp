// The rings through the whole player: frames of about a megabyte in a ring of seven (three reserves and
// a little), so that the writer wraps every few frames; each frame reaches the hook with its own bytes. Frames and packets larger than the
// reserve a read may write are refused in their place.
#include <gtest/gtest.h>

#include "engine/fakes/TestPlayer.h"
#include "platform/Trace.h"

using fakes::FakeLibrary;
using fakes::FakeRecording;
using fakes::TestPlayer;

namespace {

constexpr size_t kSmallVideoRing = 7 * 1024 * 1024;  // the smallest a ring may be: three reserves, and a little
constexpr size_t kSmallAudioRing = 3 * PlayCtrl::kAudioReserve;

TEST(PlayRingsTest, ASmallRingWrapsEveryFewFramesOrPacketsAndEachArrivesWhole) {
  struct Case {
    const char* what;
    size_t videoRing, audioRing;
    bool bigFrames;
    uint32_t chunkSize;
  };
  // Only one ring is small at a time: the manual clock moves only with the pictures, so a reader
  // held up by a small audio ring needs a deep video queue to reach the packet it waits for.
  const Case cases[] = {
      {"video frames of about a megabyte in a ring of three reserves", kSmallVideoRing, PlayCtrl::kAudioRingSize,
       true, 16000},
      {"audio packets of 90,000 bytes in a ring of three reserves", PlayCtrl::kVideoRingSize, kSmallAudioRing, false,
       90000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ManualClock clock(1000);
    platform::ScopedClock scoped(clock.Source());
    FakeLibrary library;
    FakeRecording r;
    r.id = 9;
    r.frames = 240;
    r.fps = 20;
    r.width = 1024;
    r.height = 768;
    if (c.bigFrames) r.frameSize = [](uint32_t n) { return 700000 + 131071 * (n % 5); };  // 0.7 to 1.2 MB
    r.audio = true;
    r.chunkSize = c.chunkSize;
    r.userBlockEvery = 1;
    library.Add("big", r);
    TestPlayer player(&library, c.videoRing, c.audioRing);
    player.clock = &clock;
    player.videoStepMs = 50;
    ASSERT_EQ(player.OpenSingle("big"), kOpenOk);
    player.Clear();
    ASSERT_EQ(player.Play(), 0);
    ASSERT_TRUE(player.WaitForEnd());

    const auto shown = player.ShownFrames();
    ASSERT_EQ(shown.size(), 241u);
    for (uint32_t n = 0; n < 240; ++n) {
      EXPECT_EQ(shown[n].number, n);
      EXPECT_EQ(shown[n].id, 9u) << n;
      EXPECT_TRUE(shown[n].intact) << n;
    }
    const auto handed = player.HandedPackets();
    ASSERT_EQ(handed.size(), 12u);
    for (uint32_t k = 0; k < 12; ++k) {
      EXPECT_EQ(handed[k].id, 9u);
      EXPECT_EQ(handed[k].chunk, k);
      EXPECT_EQ(handed[k].userBlockSize, 32u);
    }
  }
}

TEST(PlayRingsTest, AFrameOrPacketLargerThanTheReserveIsRefusedAndPlayGoesOn) {
  platform::ManualClock clock(1000);
  platform::ScopedClock scoped(clock.Source());
  FakeLibrary library;
  FakeRecording r;
  r.id = 4;
  r.frames = 40;
  r.fps = 20;
  r.audio = true;
  r.oversizedFrame = 10;
  r.oversizedChunk = 1;
  library.Add("over", r);
  TestPlayer player(&library);
  player.clock = &clock;
  player.videoStepMs = 50;
  ASSERT_EQ(player.OpenSingle("over"), kOpenOk);
  player.Clear();
  platform::TraceCapture trace;
  ASSERT_EQ(player.Play(), 0);
  ASSERT_TRUE(player.WaitForEnd());

  EXPECT_TRUE(trace.Contains("frame 10 of 2359297 bytes refused"));
  EXPECT_TRUE(trace.Contains("audio packet of 192705 bytes refused"));
  const auto shown = player.ShownFrames();
  ASSERT_GE(shown.size(), 40u);
  for (uint32_t n = 0; n < 40; ++n) {
    EXPECT_EQ(shown[n].number, n);
    EXPECT_TRUE(shown[n].intact) << n;
    EXPECT_EQ(shown[n].id, n == 10 ? 0u : 4u) << n;  // an empty frame in its place
  }
  const auto handed = player.HandedPackets();
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_EQ(handed[0].chunk, 0u);
  EXPECT_EQ(handed[1].id, 0u);  // no data of its own
}

}  // namespace
