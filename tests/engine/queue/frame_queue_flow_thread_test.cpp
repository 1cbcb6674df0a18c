// Flow control between the two frame queues: a producer that is too far ahead waits on the queue's
// event until a consumer (or Stop) releases it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/queue/CABuffer2.h"
#include "engine/queue/CVBuffer2.h"

namespace {

_frame_t Chunk(uint32_t ftype) {
  static uint8_t bytes[1];
  _frame_t f;
  f.ftype = ftype;
  f.fdata = bytes;
  f.fsize = 1;
  return f;
}

// The producer is still inside Push a moment later (a Push that did not wait would have returned).
bool StillWaiting(const std::atomic<bool>& returned) {
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return !returned.load();
}

TEST(FrameQueueFlowTest, AnAudioProducerWithFifteenQueuedWaitsForAPop) {
  CABuffer2 audio;
  _frame_t out;
  ASSERT_TRUE(audio.Init(kAudioDataAreaSize, kQueueSecondSize, 1));
  ASSERT_TRUE(audio.Start(&out));
  for (int i = 0; i < 14; ++i) {
    _frame_t c = Chunk(ft_imaadpcm);
    ASSERT_TRUE(audio.Push(&c));
  }
  std::atomic<bool> returned{false};
  std::thread producer([&] {
    _frame_t c = Chunk(ft_imaadpcm);
    audio.Push(&c);  // the 15th
    returned = true;
  });
  EXPECT_TRUE(StillWaiting(returned));
  out.speedCode = 1;
  while (!returned.load()) {
    audio.Pop(&out);  // 10 or fewer left: the pop signals
    std::this_thread::yield();
  }
  producer.join();
}

TEST(FrameQueueFlowTest, AVideoProducerFarAheadOfTheAudioWaitsUntilTheAudioRunsLow) {
  CABuffer2 audio;
  CVBuffer2 video;
  _frame_t out;
  ASSERT_TRUE(audio.Init(kAudioDataAreaSize, kQueueSecondSize, 0));
  ASSERT_TRUE(video.Init(kVideoDataAreaSize, kQueueSecondSize, 1));
  ASSERT_TRUE(audio.Start(&out));
  ASSERT_TRUE(video.Start(&out));
  for (int i = 0; i < 17; ++i) {
    _frame_t c = Chunk(ft_imaadpcm);
    audio.Push(&c);
  }
  out.speedCode = 1;
  audio.Pop(&out);  // the family's audio count is what the last audio Pop saw: 16
  ASSERT_EQ(CBuffer2::s_audioCount.load(), 16u);
  const uint32_t allowed = (16 + 2) * 30;
  for (uint32_t i = 0; i < allowed; ++i) {
    _frame_t f = Chunk(CVBuffer2::kQueuedTypeA);
    ASSERT_TRUE(video.Push(&f));
  }
  std::atomic<bool> returned{false};
  std::thread producer([&] {
    _frame_t f = Chunk(CVBuffer2::kQueuedTypeA);
    video.Push(&f);
    returned = true;
  });
  EXPECT_TRUE(StillWaiting(returned));
  video.Pop(&out);  // the audio is not yet low: no release
  EXPECT_TRUE(StillWaiting(returned));
  while (audio.Pop(&out) && CBuffer2::s_audioCount.load() >= 5) {
  }
  while (!returned.load()) {
    video.Pop(&out);
    std::this_thread::yield();
  }
  producer.join();
}

TEST(FrameQueueFlowTest, StopReleasesAWaitingProducer) {
  CABuffer2 audio;
  _frame_t out;
  ASSERT_TRUE(audio.Init(kAudioDataAreaSize, kQueueSecondSize, 1));
  ASSERT_TRUE(audio.Start(&out));
  for (int i = 0; i < 14; ++i) {
    _frame_t c = Chunk(ft_imaadpcm);
    audio.Push(&c);
  }
  std::thread producer([&] {
    _frame_t c = Chunk(ft_imaadpcm);
    audio.Push(&c);
  });
  audio.Stop();
  producer.join();
  EXPECT_EQ(audio.GetCount(), 0u);
}

}  // namespace
