// The fixtures' frames must be real JPEG that libavcodec-based readers accept; ffprobe checks one.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "fixtures/MjpegFrame.h"
#include "fixtures/TempDir.h"

// Each frame is checked twice: the first two bytes must be the JPEG start marker, then ffprobe
// must find 4:2:2 chroma at the size asked for.
TEST(Fixtures, JpegFramesAreReal422Jpeg) {
  const auto frame = fixtures::MakeJpegFrame(64, 48, 3);
  ASSERT_GT(frame.size(), 100u);
  EXPECT_EQ(frame[0], 0xFF);
  EXPECT_EQ(frame[1], 0xD8);
  // Only the third argument differs, so a generator that ignored it fails here.
  EXPECT_NE(frame, fixtures::MakeJpegFrame(64, 48, 4));
  fixtures::TempDir dir;
  const std::string path = dir.File("f.jpg");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(frame.data()), frame.size());
  const std::string cmd = "ffprobe -v error -show_entries stream=width,height,pix_fmt -of csv=p=0 " + path;
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[128] = {};
  // popen starts a shell and succeeds even without ffprobe; that case shows up here, as no output
  // line.
  ASSERT_NE(std::fgets(line, sizeof line, p), nullptr);
  ::pclose(p);
  EXPECT_STREQ(line, "64,48,yuvj422p\n");
}

TEST(Fixtures, PcmSecondHasTheRateTimesFrameSize) {
  // Two bytes per sample and channel: 8000 * 1 * 2 = 16000.
  EXPECT_EQ(fixtures::MakePcmSecond(8000, 1, 0).size(), 16000u);
  EXPECT_EQ(fixtures::MakePcmSecond(16000, 2, 1).size(), 64000u);
}
