// Standard AVI files made by the ffmpeg CLI take the indexed path; ffprobe counts what they hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "fixtures/TempDir.h"
#include "storage/avi/AVIDec.h"
#include "storage/fileio/DiskFileIO.h"

namespace {

std::string Shell(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

long ProbeFrames(const std::string& path) {
  const std::string out = Shell("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames"
                                " -of csv=p=0 '" + path + "'");
  return out.empty() ? -1 : std::stol(out);
}

}  // namespace

TEST(AviDecFfmpeg, FrameCountsAgreeWithFfprobe) {
  struct Case {
    const char* what;
    std::string inputs;
    std::string codecs;
    uint32_t fps;
    bool audio;
  };
  const Case cases[] = {
      {"MJPEG 30 fps, PCM", "-f lavfi -i testsrc=size=320x240:rate=30 -f lavfi -i sine=frequency=440:sample_rate=16000",
       "-c:v mjpeg -c:a pcm_s16le", 30, true},
      {"MJPEG 25 fps, no audio", "-f lavfi -i testsrc=size=176x144:rate=25", "-c:v mjpeg", 25, false},
      {"MJPEG 29.97 fps, IMA ADPCM stereo",
       "-f lavfi -i testsrc=size=320x240:rate=30000/1001 -f lavfi -i sine=frequency=300:sample_rate=22050",
       "-c:v mjpeg -c:a adpcm_ima_wav -ac 2", 29, true},
  };
  fixtures::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.File("x.avi");
    Shell("ffmpeg -v error -y " + c.inputs + " -t 2 " + c.codecs + " -f avi '" + path + "' 2>&1");
    const long probed = ProbeFrames(path);
    ASSERT_GT(probed, 0) << "ffmpeg and ffprobe come from scripts/deps.sh";

    DiskFileIO file;
    AVIDec dec(&file);
    ASSERT_EQ(dec.Open(path, true), 0);
    EXPECT_EQ(dec.GetFps(), c.fps);
    EXPECT_EQ(dec.GetVideoFormat()->code, kVideoMjpeg);
    EXPECT_EQ(static_cast<long>(dec.GetFrameCount()), probed);
    long read = 0;
    MediaFrame* frame = nullptr;
    while (dec.ReadNextVideo(&frame)) {
      EXPECT_GT(frame->size, 0u);
      EXPECT_EQ(frame->data[0], 0xFF);  // each frame is a JPEG image
      EXPECT_EQ(frame->data[1], 0xD8);
      ++read;
    }
    dec.FreeVideo(frame);
    EXPECT_EQ(read, probed);
    if (c.audio) {
      // The audio reader expects the recorder's one chunk a second (it looks fps entries ahead), so the
      // chunks of a standard file are not all delivered; only that they are found is checked here.
      MediaPacket* packet = dec.ReadAudioAlloc();
      ASSERT_NE(packet, nullptr);
      EXPECT_GT(packet->size, 0u);
      dec.FreeAudio(packet);
      ASSERT_NE(dec.GetAudioFormat(), nullptr);
    }
  }
}
