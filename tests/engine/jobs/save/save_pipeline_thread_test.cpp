// The save job's frames encoded on worker threads: handed back in the order given, each as one coder
// alone would encode it, a frame that does not decode failing alone, and the workers let go while
// they are busy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/jobs/save/SaveFrameCoder.h"
#include "engine/jobs/save/SaveFramePipeline.h"
#include "fixtures/MjpegFrame.h"
#include "platform/TimeZone.h"

namespace {

std::vector<std::vector<uint8_t>> Frames(int n) {
  std::vector<std::vector<uint8_t>> frames;
  for (int k = 0; k < n; ++k) frames.push_back(fixtures::MakeJpegFrame(720, 240, k));
  return frames;
}

std::string Stamp(int k) { return "2026/03/14  09:00:0" + std::to_string(k / 5); }

std::vector<uint8_t> Alone(const std::vector<uint8_t>& frame, const std::string& stamp, uint32_t counter) {
  SaveFrameCoder coder;
  EXPECT_TRUE(coder.Open(SaveFrameClass::FieldFrame, 720, 240, kSaveWholeFrame));
  std::vector<uint8_t> out(kSaveEncodedFrameMax);
  const int n = coder.Recode(frame.data(), uint32_t(frame.size()), stamp, counter, out.data(), int(out.size()));
  out.resize(n < 0 ? 0 : size_t(n));
  return out;
}

TEST(SaveFramePipelineThreads, FramesComeBackInTheirOrderAsOneCoderMakesThem) {
  const auto frames = Frames(12);
  SaveFramePipeline pipeline(4);
  ASSERT_TRUE(pipeline.Open(SaveFrameClass::FieldFrame, 720, 240, kSaveWholeFrame));
  std::vector<std::vector<uint8_t>> got;
  size_t given = 0;
  while (got.size() < frames.size()) {
    while (given < frames.size() && !pipeline.Full()) {
      pipeline.Give(frames[given].data(), uint32_t(frames[given].size()), Stamp(int(given)), uint32_t(given));
      ++given;
    }
    const SaveFramePipeline::Encoded e = pipeline.Oldest();
    ASSERT_GT(e.size, 0);
    got.emplace_back(e.data, e.data + e.size);
    pipeline.DropOldest();
  }
  EXPECT_TRUE(pipeline.Empty());
  for (size_t k = 0; k < frames.size(); ++k) EXPECT_EQ(got[k], Alone(frames[k], Stamp(int(k)), uint32_t(k))) << k;
}

// More frames in hand than workers: a worker done with its frame takes the next one given while the
// oldest waits to be taken back, and the frames still come back in their order, each as one coder
// alone makes it (the stamp's text changing between frames that different workers encode).
TEST(SaveFramePipelineThreads, MoreFramesInHandThanWorkersComeBackInTheirOrder) {
  const auto frames = Frames(20);
  SaveFramePipeline pipeline(2, 6);
  ASSERT_TRUE(pipeline.Open(SaveFrameClass::FieldFrame, 720, 240, kSaveWholeFrame));
  std::vector<std::vector<uint8_t>> got;
  size_t given = 0;
  while (got.size() < frames.size()) {
    size_t inHand = given - got.size();
    while (given < frames.size() && !pipeline.Full()) {
      pipeline.Give(frames[given].data(), uint32_t(frames[given].size()), Stamp(int(given)), uint32_t(given));
      ++given;
      ++inHand;
    }
    if (given < frames.size()) {
      EXPECT_EQ(inHand, 6u) << "full with 6 frames in hand, not 2";
    }
    const SaveFramePipeline::Encoded e = pipeline.Oldest();
    ASSERT_GT(e.size, 0);
    got.emplace_back(e.data, e.data + e.size);
    pipeline.DropOldest();
  }
  EXPECT_TRUE(pipeline.Empty());
  for (size_t k = 0; k < frames.size(); ++k) EXPECT_EQ(got[k], Alone(frames[k], Stamp(int(k)), uint32_t(k))) << k;

  // dropped with every frame in hand, then set up again and used for another file
  for (size_t k = 0; k < 6; ++k) pipeline.Give(frames[k].data(), uint32_t(frames[k].size()), Stamp(0), 0);
  EXPECT_TRUE(pipeline.Full());
  pipeline.DropAll();
  ASSERT_TRUE(pipeline.Open(SaveFrameClass::FieldFrame, 720, 240, kSaveWholeFrame));
  pipeline.Give(frames[3].data(), uint32_t(frames[3].size()), Stamp(3), 3);
  const SaveFramePipeline::Encoded e = pipeline.Oldest();
  ASSERT_GT(e.size, 0);
  EXPECT_EQ(std::vector<uint8_t>(e.data, e.data + e.size), Alone(frames[3], Stamp(3), 3));
  pipeline.DropOldest();
}

TEST(SaveFramePipelineThreads, AFrameThatDoesNotDecodeFailsAlone) {
  auto frames = Frames(3);
  frames[1].assign(64, 0x5A);  // no JPEG at all
  SaveFramePipeline pipeline(2);
  ASSERT_TRUE(pipeline.Open(SaveFrameClass::FieldFrame, 720, 240, kSaveWholeFrame));
  std::vector<int> sizes;
  for (size_t k = 0; k < frames.size(); ++k) {
    if (pipeline.Full()) {
      sizes.push_back(pipeline.Oldest().size);
      pipeline.DropOldest();
    }
    pipeline.Give(frames[k].data(), uint32_t(frames[k].size()), Stamp(0), uint32_t(k));
  }
  while (!pipeline.Empty()) {
    sizes.push_back(pipeline.Oldest().size);
    pipeline.DropOldest();
  }
  ASSERT_EQ(sizes.size(), 3u);
  EXPECT_GT(sizes[0], 0);
  EXPECT_EQ(sizes[1], -1);
  EXPECT_GT(sizes[2], 0);
}

TEST(SaveFramePipelineThreads, BusyWorkersAreLetGoWhenDroppedOrDestroyed) {
  const auto frames = Frames(4);
  {
    SaveFramePipeline pipeline(4);
    ASSERT_TRUE(pipeline.Open(SaveFrameClass::FieldFrame, 720, 240, kSaveWholeFrame));
    for (int round = 0; round < 3; ++round) {
      for (const auto& f : frames) pipeline.Give(f.data(), uint32_t(f.size()), Stamp(0), 0);
      EXPECT_TRUE(pipeline.Full());
      pipeline.DropAll();
      EXPECT_TRUE(pipeline.Empty());
    }
    // set up again for another file once nothing is in hand, and left with frames in hand
    ASSERT_TRUE(pipeline.Open(SaveFrameClass::FieldFrame, 720, 240, kSaveWholeFrame));
    for (const auto& f : frames) pipeline.Give(f.data(), uint32_t(f.size()), Stamp(0), 0);
  }
  SaveFramePipeline unused(4);  // never opened: no worker to let go
}

}  // namespace
