// A backup written through the codec's writer side reads back through the codec's reader side:
// frames, and every recorder-data chunk behind the AVI data, plain and enciphered.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/TempDir.h"
#include "storage/recorder/OwnerId.h"
#include "storage/recorder/PZAVICodec.h"
#include "storage/recorder/PZAviHeader.h"
#include "storage/cipher/PasswordList.h"

namespace {

const AVIEncCodec kMjpg = {{'M', 'J', 'P', 'G'}, {'M', 'J', 'P', 'G'}, 3};

// Values rise by 3 from the seed and wrap at 256, so Bytes(12, 4) gives 4, 7, 10 up to 37. Each
// block of SideData has its own seed, so a reader that returned the wrong chunk would fail the
// comparison.
std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 3);
  return v;
}

struct SideData {
  std::vector<uint8_t> gps = Bytes(64, 1), gsr = Bytes(24, 2), iq = Bytes(44, 3);
  // The first four bytes are 24 in little-endian order, the size of gsr; the other three are
  // arbitrary and only have to come back unchanged.
  std::vector<uint8_t> gsrh = {24, 0, 0, 0, 5, 6, 7};
  std::vector<uint8_t> iqdh = Bytes(12, 4);
  PZAviHeader header;
};

// An ASSERT that fails here leaves this helper only, not the test that called it; the test goes on
// and its own checks on the reader then fail too.
void WriteBackup(PZAVICodec& codec, const std::string& path, const SideData& side, uint32_t version,
                 const AVIEncOption* option) {
  // PZAVICodec has a writer and a reader side that both offer Open and Close, so the writer's are
  // named through AVIEnc. A plain Open, as the tests call it on the reader, is the reading one.
  ASSERT_EQ(codec.AVIEnc::Open(path, 0, VideoFormat{16, 64, 48, 0}, kMjpg, 30, AudioFormat{3, 16000}, 0, option), 0);
  for (int n = 0; n < 3; ++n) {
    std::vector<uint8_t> data = Bytes(50 + n, uint8_t(n));
    MediaFrame f{};
    f.format = VideoFormat{16, 64, 48, 0};
    f.size = uint32_t(data.size());
    // The frame only borrows data, which is gone at the end of this round. Sizes 50, 51 and 52
    // keep the three frames distinct and include an odd length.
    f.data = data.data();
    ASSERT_EQ(codec.WriteVideo(&f), 0);
  }
  // Finish completes the AVI data while the file stays open. The recorder chunks go behind it, so
  // they have to come after this call and before Close.
  ASSERT_EQ(codec.Finish(), 0);
  ASSERT_EQ(codec.WriteGPSData(side.gps.data(), uint32_t(side.gps.size())), 0);
  ASSERT_EQ(codec.WriteGSensorData(side.gsr.data(), uint32_t(side.gsr.size()), side.gsrh.data()), 0);
  ASSERT_EQ(codec.WriteIQData(side.iq.data(), uint32_t(side.iq.size()), side.iqdh.data()), 0);
  ASSERT_EQ(codec.WriteHeaderData(side.header.Serialize(), version), 0);
  ASSERT_EQ(codec.AVIEnc::Close(), 0);
}

// Reads in the order WriteBackup wrote. Each call overwrites size, so every block is compared and
// handed to FreeData before the next one is read.
void ExpectSideData(PZAVICodec& codec, const SideData& side) {
  uint32_t size = 0;
  uint8_t* gps = codec.ReadGPSData(&size);
  ASSERT_NE(gps, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(gps, gps + size), side.gps);
  codec.FreeData(gps);
  uint8_t gsrh[7] = {};
  uint8_t* gsr = codec.ReadGSensorData(&size, gsrh);
  ASSERT_NE(gsr, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(gsr, gsr + size), side.gsr);
  EXPECT_EQ(std::vector<uint8_t>(gsrh, gsrh + 7), side.gsrh);
  codec.FreeData(gsr);
  uint8_t iqdh[12] = {};
  uint8_t* iq = codec.ReadIQData(&size, iqdh);
  ASSERT_NE(iq, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(iq, iq + size), side.iq);
  EXPECT_EQ(std::vector<uint8_t>(iqdh, iqdh + 12), side.iqdh);
  codec.FreeData(iq);
  uint8_t* header = codec.ReadHeaderData(&size);
  ASSERT_NE(header, nullptr);
  // This has to be fatal: 72 is the full serialized form, and the comparison below reads size
  // bytes from the buffer.
  ASSERT_EQ(size, 72u);
  const auto want = side.header.Serialize();
  EXPECT_EQ(std::vector<uint8_t>(header, header + size), std::vector<uint8_t>(want.begin(), want.end()));
  codec.FreeData(header);
}

TEST(PZAVICodecWrite, BackupChunksReadBackThroughTheReaderSide) {
  fixtures::TempDir dir;
  const std::string path = dir.File("G2026.AVI");
  SideData side;
  side.header.width = 64;
  side.header.height = 48;
  side.header.totalFrames = 3;
  side.header.ownerId = kOwnerId;
  PZAVICodec writer;
  WriteBackup(writer, path, side, 0, nullptr);

  PZAVICodec reader;
  ASSERT_EQ(reader.Open(path, true), 0);
  EXPECT_EQ(reader.GetFrameCount(), 3u);
  ExpectSideData(reader, side);
}

TEST(PZAVICodecWrite, EncipheredBackupKeepsItsSideDataReadable) {
  fixtures::TempDir dir;
  const std::string path = dir.File("G2026-enc.AVI");
  SideData side;
  side.header.totalFrames = 3;
  AVIEncOption option{1, "side-data-key", {}};
  PZAVICodec writer;
  WriteBackup(writer, path, side, 0, &option);

  PZAVICodec reader;
  // The refused open leaves the reader usable: the same object opens the file once the password is
  // known for this path.
  EXPECT_EQ(reader.Open(path, true), 1) << "no key";
  SetPassword(path, "side-data-key");
  ASSERT_EQ(reader.Open(path, true), 0);
  EXPECT_EQ(reader.GetFrameCount(), 3u);
  ExpectSideData(reader, side);
}

TEST(PZAVICodecWrite, HeaderUnderTheOwnersVersionIsFoundThroughTheOwnersVariant) {
  fixtures::TempDir dir;
  const std::string path = dir.File("G2026-owner.AVI");
  SideData side;
  side.header.ownerId = kOwnerId;
  PZAVICodec writer;
  WriteBackup(writer, path, side, kOwnerId, nullptr);  // as the save job writes it

  // The word is a global that other tests share, so its value is kept and put back at the end. No
  // ASSERT stands in this body between the change and the restoring line, so a failed check cannot
  // skip it.
  const uint32_t before = g_nAltHeaderWord;
  PZAVICodec reader;
  ASSERT_EQ(reader.Open(path, true), 0);
  // With the word at 0 the reader looks only for "pzh1". The header was written under kOwnerId,
  // which gives the chunk another id, so nothing is found until the word is set to the same value.
  g_nAltHeaderWord = 0;
  uint32_t size = 0;
  EXPECT_EQ(reader.ReadHeaderData(&size), nullptr) << "no \"pzh1\" chunk";
  g_nAltHeaderWord = kOwnerId;
  ExpectSideData(reader, side);
  g_nAltHeaderWord = before;
}

// No Open came before, so each writer has to refuse with -1 although the data itself is valid.
TEST(PZAVICodecWrite, WritersNeedAnOpenWriter) {
  PZAVICodec codec;
  const uint8_t data[8] = {};
  EXPECT_EQ(codec.WriteGPSData(data, 8), -1);
  EXPECT_EQ(codec.WriteGSensorData(data, 8, nullptr), -1);
  EXPECT_EQ(codec.WriteIQData(data, 8, nullptr), -1);
  EXPECT_EQ(codec.WriteHeaderData({}, 0), -1);
}

}  // namespace
