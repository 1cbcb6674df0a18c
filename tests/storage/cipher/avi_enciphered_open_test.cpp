// Enciphered recordings through the whole reader: AVIDec's open takes the enciphered path and then
// reads the recording as a plain one.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/TempDir.h"
#include "storage/avi/AVIDec.h"
#include "storage/cipher/AVIDecCrypt.h"
#include "storage/avi/AVIEnc.h"
#include "storage/fileio/DiskFileIO.h"
#include "storage/recorder/EventCB.h"
#include "storage/GoldenFiles.h"
#include "storage/cipher/PasswordList.h"

namespace {

// Byte i is seed * 31 + i * 7 cut to 8 bits, so seed 2 starts 62, 69, 76. The golden recording's
// chunks are compared with this pattern, so a changed formula no longer matches that stored file.
std::vector<uint8_t> Payload(uint32_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  for (uint32_t i = 0; i < n; ++i) v[i] = uint8_t(seed * 31 + i * 7);
  return v;
}

// Global because the callback is registered with a null context; SetUp resets it for each test.
int g_asked = 0;
// Gives a non-null answer every time, so the asking ends at the reader's own limit and not because
// the user gave up.
void* AnswerWrong(uint32_t, void* request, void*) {
  ++g_asked;
  EXPECT_NE(static_cast<CryptKeyRequest*>(request)->hint, nullptr);
  return const_cast<char*>("not-the-key");
}

class EncipheredOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearEventCBs();
    g_asked = 0;
  }
  void TearDown() override { ClearEventCBs(); }
  // The temporary stream closes at the end of its statement, so the bytes are on disk before the
  // path is returned.
  std::string Copy(const std::vector<uint8_t>& bytes, const std::string& name) {
    const std::string path = dir.File(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  fixtures::TempDir dir;
  DiskFileIO file;
  // Holds a pointer to file, so it must stay declared after it: members are destroyed in reverse
  // order.
  AVIDec dec{&file};
};

TEST_F(EncipheredOpenTest, GoldenRecordingOpensWithItsKeyAndReadsItsChunks) {
  const std::string path = Copy(GoldenBytes("enciphered.avi"), "golden.avi");
  SetPassword(path, kGoldenKey);
  ASSERT_EQ(dec.Open(path, true), 0);
  EXPECT_EQ(dec.GetFrameCount(), 3u);
  EXPECT_EQ(dec.GetFps(), 30u);
  EXPECT_EQ(dec.GetVideoFormat()->width, 64u);
  // Size and seed of each video chunk; seed 1 belongs to the audio chunk read below.
  const std::vector<std::pair<uint32_t, uint32_t>> frames = {{1001, 0}, {20, 2}, {7, 3}};
  MediaFrame* frame = nullptr;
  for (const auto& [size, seed] : frames) {
    ASSERT_NE(dec.ReadNextVideo(&frame), nullptr);
    // Sizes are rounded up to a multiple of four: 1001 gives 1004, 20 stays 20 and 7 gives 8. The
    // added bytes must be zero.
    ASSERT_EQ(frame->size, (size + 3) & ~3u);
    const std::vector<uint8_t> want = Payload(size, seed);
    EXPECT_EQ(std::vector<uint8_t>(frame->data, frame->data + size), want);
    EXPECT_EQ(std::vector<uint8_t>(frame->data + size, frame->data + frame->size),
              std::vector<uint8_t>(frame->size - size, 0));
  }
  EXPECT_EQ(dec.ReadNextVideo(&frame), nullptr);
  // One frame serves all the reads, so it is freed once, after the last.
  dec.FreeVideo(frame);
  MediaPacket* packet = dec.ReadAudioAlloc();
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(packet->data, packet->data + packet->size), Payload(64, 1));
  dec.FreeAudio(packet);
}

TEST_F(EncipheredOpenTest, WrongKeysAskEventZeroFourTimesAndTheOpenFails) {
  const std::string path = Copy(GoldenBytes("enciphered.avi"), "asked.avi");
  // The kept key is tried without a request, so it does not count towards the four.
  SetPassword(path, "kept-but-wrong");
  SetEventCB(kEventCryptKey, &AnswerWrong, nullptr);
  EXPECT_EQ(dec.Open(path, true), 1);
  EXPECT_EQ(g_asked, 4);
  EXPECT_FALSE(dec.IsOpen());
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(EncipheredOpenTest, WriterOutputReadsBackWithTheKey) {
  const std::string path = dir.File("backup.avi");
  {
    // The inner scope destroys the writer and its file before the reader opens the same path.
    DiskFileIO out;
    AVIEnc enc(&out);
    AVIEncOption opt{1, "backup-key", {}};
    const AVIEncCodec codec = {{'M', 'J', 'P', 'G'}, {'M', 'J', 'P', 'G'}, 3};
    ASSERT_EQ(enc.Open(path, 0, VideoFormat{16, 320, 240, 0}, codec, 25, AudioFormat{4, 8000}, 0, &opt), 0);
    for (uint32_t n = 0; n < 30; ++n) {
      std::vector<uint8_t> data = Payload(100 + n, n);
      MediaFrame f{};
      f.format = VideoFormat{16, 320, 240, 0};
      f.size = uint32_t(data.size());
      f.data = data.data();
      ASSERT_EQ(enc.WriteVideo(&f), 0);
    }
    ASSERT_EQ(enc.Finish(), 0);
    ASSERT_EQ(enc.Close(), 0);
  }
  // Must come before SetPassword. It also needs a key that no other test in the process keeps,
  // since kept keys are tried on other recordings too.
  EXPECT_EQ(dec.Open(path, true), 1) << "no key known yet, nobody to ask";
  SetPassword(path, "backup-key");
  ASSERT_EQ(dec.Open(path, true), 0);
  EXPECT_EQ(dec.GetFrameCount(), 30u);
  EXPECT_EQ(dec.GetFps(), 25u);
  EXPECT_EQ(dec.GetAudioFormat()->code, 4u);
  MediaFrame* frame = nullptr;
  uint32_t n = 0;
  while (dec.ReadNextVideo(&frame)) {
    // Compares only the 100 + n bytes written, leaving out any padding.
    EXPECT_EQ(std::vector<uint8_t>(frame->data, frame->data + 100 + n), Payload(100 + n, n)) << n;
    ++n;
  }
  dec.FreeVideo(frame);
  // Without this count, a reader that stopped early would pass the loop unnoticed.
  EXPECT_EQ(n, 30u);
}

}  // namespace
