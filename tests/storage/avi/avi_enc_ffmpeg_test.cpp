// FFmpeg's own reader checks the files the writer makes: stream descriptions, packet counts and a
// full decode without errors, for a plain file and for one that runs into "AVIX" parts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fixtures/MjpegFrame.h"
#include "fixtures/TempDir.h"
#include "storage/avi/AVIEnc.h"
#include "storage/fileio/DiskFileIO.h"

namespace {

std::string Run(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  *status = pclose(p);
  return out;
}

// seconds of 30 fps 160 x 120 MJPEG with one second of 16-bit mono PCM behind each second's frames.
void WriteRecording(const std::string& path, int seconds, uint32_t partLimit) {
  DiskFileIO file;
  AVIEnc enc(&file, partLimit);
  const AVIEncCodec codec = {{'M', 'J', 'P', 'G'}, {'M', 'J', 'P', 'G'}, 3};
  ASSERT_EQ(enc.Open(path, 0, VideoFormat{16, 160, 120, 0}, codec, 30, AudioFormat{3, 16000}, 0, nullptr), 0);
  for (int s = 0; s < seconds; ++s) {
    for (int i = 0; i < 30; ++i) {
      std::vector<uint8_t> jpeg = fixtures::MakeJpegFrame(160, 120, s * 30 + i);
      MediaFrame f{};
      f.format = VideoFormat{16, 160, 120, 0};
      f.size = uint32_t(jpeg.size());
      f.data = jpeg.data();
      ASSERT_EQ(enc.WriteVideo(&f), 0);
    }
    std::vector<uint8_t> pcm = fixtures::MakePcmSecond(16000, 1, s);
    MediaPacket p{};
    p.size = uint32_t(pcm.size());
    p.data = pcm.data();
    ASSERT_EQ(enc.WriteAudio(&p), 0);
  }
  ASSERT_EQ(enc.Finish(), 0);
  ASSERT_EQ(enc.Close(), 0);
}

void ExpectFfmpegAccepts(const std::string& path, int frames, int audioSeconds) {
  int status = -1;
  const std::string probe =
      Run("ffprobe -v error -show_streams -count_packets -of flat '" + path + "'", &status);
  ASSERT_EQ(status, 0) << probe;
  EXPECT_NE(probe.find("streams.stream.0.codec_name=\"mjpeg\""), std::string::npos) << probe;
  EXPECT_NE(probe.find("streams.stream.0.width=160"), std::string::npos) << probe;
  EXPECT_NE(probe.find("streams.stream.0.nb_read_packets=\"" + std::to_string(frames) + "\""), std::string::npos)
      << probe;
  EXPECT_NE(probe.find("streams.stream.1.codec_name=\"pcm_s16le\""), std::string::npos) << probe;
  EXPECT_NE(probe.find("streams.stream.1.sample_rate=\"16000\""), std::string::npos) << probe;
  EXPECT_NE(probe.find("streams.stream.1.nb_read_packets="), std::string::npos) << probe;
  // FFmpeg hands PCM out in packets of its own size; every byte of audio must arrive.
  const std::string sizes =
      Run("ffprobe -v error -select_streams a -show_entries packet=size -of csv=p=0 '" + path + "'", &status);
  ASSERT_EQ(status, 0) << sizes;
  long total = 0;
  for (size_t at = 0; at < sizes.size();) {
    size_t end = sizes.find('\n', at);
    if (end == std::string::npos) end = sizes.size();
    total += std::stol("0" + sizes.substr(at, end - at));
    at = end + 1;
  }
  EXPECT_EQ(total, 32000L * audioSeconds);
  const std::string decode = Run("ffmpeg -nostdin -v error -i '" + path + "' -f null -", &status);
  EXPECT_EQ(status, 0) << decode;
  EXPECT_EQ(decode, "") << "no decoding errors";
}

TEST(AVIEncFfmpeg, PlainRecordingIsAccepted) {
  fixtures::TempDir dir;
  const std::string path = dir.File("plain.avi");
  WriteRecording(path, 3, AVIEnc::kPartLimit);
  ExpectFfmpegAccepts(path, 90, 3);
}

TEST(AVIEncFfmpeg, RecordingAcrossAvixPartsIsAccepted) {
  fixtures::TempDir dir;
  const std::string path = dir.File("parts.avi");
  WriteRecording(path, 4, 64 * 1024);  // several parts of about 64 KiB each
  ExpectFfmpegAccepts(path, 120, 4);
}

}  // namespace
