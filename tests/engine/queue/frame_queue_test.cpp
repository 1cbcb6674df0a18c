/*
 * Drives the video and audio descriptor queues from one thread and pins their edges: not yet
 * started, empty, full and stopped. Init comes first, and Push is refused until Start has run. The
 * counters in CBuffer2 are static and so outlive a single queue, which matters to a test that
 * reads or resets them. A true result from Push does not prove that anything was queued, so the
 * tests look at GetCount as well.
 */
#include <gtest/gtest.h>

#include "engine/queue/CABuffer2.h"
#include "engine/queue/CVBuffer2.h"

namespace {

// The size is only a claim: fdata points at the same single static byte for every descriptor, so
// this works only while a queue does not read fsize bytes through the pointer.
_frame_t Descriptor(uint32_t ftype, uint32_t number = 0, uint32_t size = 100) {
  _frame_t f;
  f.ftype = ftype;
  f.frameNumber = number;
  f.fsize = size;
  static uint8_t bytes[1];
  f.fdata = bytes;
  return f;
}

class VideoQueueTest : public ::testing::Test {
 protected:
  // The last argument is 0 so that Push does not wait; with a single thread nobody could pop to
  // release it.
  void SetUp() override {
    ASSERT_TRUE(queue.Init(kVideoDataAreaSize, kQueueSecondSize, 0));
    ASSERT_TRUE(queue.Start(&out));
  }
  CVBuffer2 queue;
  _frame_t out;
};

TEST(FrameQueueTest, PushBeforeStartIsRefusedAndStartPointsAtTheDataArea) {
  CVBuffer2 video;
  CABuffer2 audio;
  ASSERT_TRUE(video.Init(kVideoDataAreaSize, kQueueSecondSize, 1));
  ASSERT_TRUE(audio.Init(kAudioDataAreaSize, kQueueSecondSize, 1));
  _frame_t v = Descriptor(CVBuffer2::kQueuedTypeA), a = Descriptor(ft_imaadpcm);
  EXPECT_FALSE(video.Push(&v));
  EXPECT_FALSE(audio.Push(&a));
  EXPECT_EQ(video.GetCount(), 0u);
  EXPECT_EQ(video.IsSync(), 1u);
  EXPECT_EQ(video.GetSize2(), kQueueSecondSize);

  // Size 500 and time 99 go in so that the zeros checked below can only have been written by
  // Start.
  _frame_t d = Descriptor(ft_mjpeg, 7, 500);
  d.time = 99;
  d.speedCode = 3;
  ASSERT_TRUE(video.Start(&d));
  EXPECT_EQ(d.fdata, video.GetDataArea());
  EXPECT_EQ(d.fsize, 0u);
  EXPECT_EQ(d.ftype, 0u);
  EXPECT_EQ(d.time, 0u);
  EXPECT_EQ(d.speedCode, 3u);  // stays
  EXPECT_EQ(video.GetDataArea()[kVideoDataAreaSize - 1], 0);  // zero-filled
}

TEST_F(VideoQueueTest, OnlyTheTwoQueuedTypesAreQueuedOthersPassAsSuccess) {
  for (uint32_t type : {ft_mjpeg, ft_h264, ft_imaadpcm}) {
    _frame_t d = Descriptor(type);
    EXPECT_TRUE(queue.Push(&d)) << type;
  }
  EXPECT_EQ(queue.GetCount(), 0u);
  for (uint32_t type : {CVBuffer2::kQueuedTypeA, CVBuffer2::kQueuedTypeB}) {
    _frame_t d = Descriptor(type);
    EXPECT_TRUE(queue.Push(&d));
  }
  EXPECT_EQ(queue.GetCount(), 2u);
}

TEST_F(VideoQueueTest, PopsOldestFirstAndAnEmptyPopClearsTheDescriptor) {
  for (uint32_t n = 1; n <= 3; ++n) {
    _frame_t d = Descriptor(CVBuffer2::kQueuedTypeA, n);
    queue.Push(&d);
  }
  for (uint32_t n = 1; n <= 3; ++n) {
    ASSERT_TRUE(queue.Pop(&out));
    EXPECT_EQ(out.frameNumber, n);
  }
  // Read before the empty Pop below, so it shows the shared count already at 0 once the last
  // descriptor is out.
  EXPECT_EQ(CBuffer2::s_videoCount.load(), 0u);
  out.fsize = 123;
  EXPECT_FALSE(queue.Pop(&out));
  EXPECT_EQ(out.fdata, nullptr);
  EXPECT_EQ(out.ftype, 0u);
  EXPECT_EQ(out.fsize, 123u);  // the video queue leaves the size
}

TEST_F(VideoQueueTest, TheDescriptorBeyondTheLimitEmptiesTheQueue) {
  for (uint32_t n = 0; n < kVideoDescriptorLimit; ++n) {
    _frame_t d = Descriptor(CVBuffer2::kQueuedTypeA, n);
    ASSERT_TRUE(queue.Push(&d));
  }
  EXPECT_EQ(queue.GetCount(), kVideoDescriptorLimit);
  // One more than the limit drops the whole queue, this descriptor included: the count falls to 0,
  // not to 1, yet Push still reports success.
  _frame_t d = Descriptor(CVBuffer2::kQueuedTypeA);
  EXPECT_TRUE(queue.Push(&d));
  EXPECT_EQ(queue.GetCount(), 0u);
}

TEST_F(VideoQueueTest, StopEmptiesAndRefusesResumeKeepsWhatIsQueued) {
  _frame_t d = Descriptor(CVBuffer2::kQueuedTypeA);
  queue.Push(&d);
  queue.Push(&d);
  // Resume and Start take the same argument but differ in effect: Resume keeps the two queued
  // descriptors, Start discards them.
  ASSERT_TRUE(queue.Resume(&out));
  EXPECT_EQ(queue.GetCount(), 2u);
  ASSERT_TRUE(queue.Start(&out));
  EXPECT_EQ(queue.GetCount(), 0u);
  queue.Push(&d);
  queue.Stop();
  EXPECT_EQ(queue.GetCount(), 0u);
  EXPECT_FALSE(queue.Push(&d));
  EXPECT_FALSE(queue.Pop(&out));  // Pop works while stopped: nothing there
}

TEST(AudioQueueTest, PushTakesTheChunkAndAFullQueueIsEmptiedWithoutTheNewChunk) {
  CABuffer2 queue;
  _frame_t out;
  ASSERT_TRUE(queue.Init(kAudioDataAreaSize, kQueueSecondSize, 0));
  ASSERT_TRUE(queue.Start(&out));
  for (uint32_t n = 0; n < CABuffer2::kMaxChunks; ++n) {
    _frame_t d = Descriptor(ft_imaadpcm, n, 4096);
    ASSERT_TRUE(queue.Push(&d));
    EXPECT_EQ(d.fsize, 0u);  // the caller's size is cleared once the chunk is queued
  }
  EXPECT_EQ(queue.GetCount(), CABuffer2::kMaxChunks);
  // Push returns true here too, so the size is what tells the outcomes apart: 0 after a chunk was
  // queued, still 4096 after this one was dropped.
  _frame_t d = Descriptor(ft_imaadpcm, 999, 4096);
  EXPECT_TRUE(queue.Push(&d));
  EXPECT_EQ(queue.GetCount(), 0u);
  EXPECT_EQ(d.fsize, 4096u);
}

TEST(AudioQueueTest, SlowSpeedCodesDeliverEachChunkSeveralTimes) {
  struct Case {
    uint32_t speedCode;
    int deliveries;
  };
  for (const Case c : {Case{1, 1}, Case{2, 1}, Case{5, 1}, Case{6, 2}, Case{7, 3}, Case{8, 4}, Case{9, 5}}) {
    // The repeat counter is static, so a value left by the previous speed code could shift the
    // deliveries of this one.
    CBuffer2::s_audioRepeat.store(0);
    CABuffer2 queue;
    _frame_t out;
    ASSERT_TRUE(queue.Init(kAudioDataAreaSize, kQueueSecondSize, 0));
    ASSERT_TRUE(queue.Start(&out));
    for (uint32_t n = 1; n <= 2; ++n) {
      _frame_t d = Descriptor(ft_imaadpcm, n);
      d.speedCode = c.speedCode;
      queue.Push(&d);
    }
    std::vector<uint32_t> got;
    out.speedCode = c.speedCode;
    while (queue.Pop(&out)) got.push_back(out.frameNumber);
    // Of the tested codes, those up to 5 deliver once and those from 6 on deliver code minus 4
    // times. Code 7 gives 3, so the two chunks come out as 1, 1, 1, 2, 2, 2: a chunk's repeats are
    // finished before the next one starts.
    std::vector<uint32_t> want(c.deliveries, 1);
    want.insert(want.end(), c.deliveries, 2);
    EXPECT_EQ(got, want) << "speed code " << c.speedCode;
    // The Pop that ended the loop found nothing and cleared the size as well, unlike the video
    // queue.
    EXPECT_EQ(out.fsize, 0u);
    EXPECT_EQ(out.ftype, 0u);
  }
}

}  // namespace
