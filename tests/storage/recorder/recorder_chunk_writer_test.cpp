/*
 * Checks the exact bytes that the recorder chunk writers append to a file, using a file held in
 * memory. Each writer puts out a four-character id, a 32-bit size and the payload at the current
 * position, and the G-sensor and image-quality writers put a header chunk first when they are
 * given one. Empty input is refused before anything is written, and a failed write gives -1.
 */
#include "storage/recorder/RecorderChunkWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/Bytes.h"
#include "storage/MemFileIO.h"

namespace {

using fixtures::Bytes;

// The high byte of the version is added to 'h' and the low byte to '1', each modulo 256. For
// 0x4B52 that is 0x68 + 0x4B = 0xB3 and 0x31 + 0x52 = 0x83; 0x98CF wraps both to 0.
TEST(RecorderChunkWriter, HeaderChunkIdFollowsTheVersionWord) {
  struct Case {
    uint32_t version;
    std::string id;
  };
  const std::vector<Case> cases = {
      {0, "pzh1"}, {0x0101, "pzi2"}, {0x4B52, "pz\xB3\x83"}, {0x98CF, std::string("pz\0\0", 4)}};
  std::array<uint8_t, kPZAviHeaderSize> header{};
  for (const Case& c : cases) {
    MemFileIO file;
    file.Open("side.avi", "w+b");
    ASSERT_EQ(WriteHeaderChunk(file, header, c.version), 0);
    EXPECT_EQ(std::string(file.data.begin(), file.data.begin() + 4), c.id) << c.version;
  }
}

TEST(RecorderChunkWriter, ChunksGoUnpaddedAtTheCurrentPositionInCallOrder) {
  MemFileIO file;
  file.Open("side.avi", "w+b");
  file.Write("XXXX", 4);  // whatever stands before: the writers append behind it
  const std::vector<uint8_t> gps(33, 1), samples(16, 2), iq(22, 3);
  const uint8_t gsrh[7] = {16, 0, 0, 0, 10, 20, 30};
  const uint8_t iqdh[12] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  std::array<uint8_t, kPZAviHeaderSize> header{};
  header[0] = '0', header[1] = '5', header[2] = '0', header[3] = '0';
  EXPECT_EQ(WriteGPSChunk(file, gps.data(), uint32_t(gps.size())), 0);
  EXPECT_EQ(WriteGSensorChunks(file, samples.data(), uint32_t(samples.size()), gsrh), 0);
  EXPECT_EQ(WriteGSensorChunks(file, samples.data(), 8, nullptr), 0);  // no header: no "gsrh"
  EXPECT_EQ(WriteIQChunks(file, iq.data(), uint32_t(iq.size()), iqdh), 0);
  EXPECT_EQ(WriteHeaderChunk(file, header, 0), 0);

  Bytes want;
  want.Text("XXXX");
  // 33 is odd on purpose: RIFF would normally add a pad byte here, but the next id has to follow
  // directly.
  want.Text("gps1").U32(33).Raw(gps);
  want.Text("gsrh").U32(7).Raw(std::vector<uint8_t>(gsrh, gsrh + 7)).Text("gsr1").U32(16).Raw(samples);
  want.Text("gsr1").U32(8).Raw(std::vector<uint8_t>(8, 2));
  want.Text("iqdh").U32(12).Raw(std::vector<uint8_t>(iqdh, iqdh + 12)).Text("iqd1").U32(22).Raw(iq);
  want.Text("pzh1").U32(72).Raw(std::vector<uint8_t>(header.begin(), header.end()));
  EXPECT_EQ(file.data, want.Data());
}

TEST(RecorderChunkWriter, EmptyDataAndFailedWritesGiveMinusOne) {
  MemFileIO file;
  file.Open("side.avi", "w+b");
  const uint8_t one[4] = {1, 2, 3, 4};
  EXPECT_EQ(WriteGPSChunk(file, nullptr, 4), -1);
  EXPECT_EQ(WriteGPSChunk(file, one, 0), -1) << "a chunk of size 0 would end the readers' walk";
  EXPECT_EQ(WriteIQChunks(file, one, 0, one), -1);
  EXPECT_TRUE(file.data.empty()) << "nothing written";
  file.writesBeforeFailure = 1;
  EXPECT_EQ(WriteGPSChunk(file, one, 4), -1);
  // A chunk takes two writes, so two let the whole "gsrh" chunk through and the "gsr1" chunk
  // fails. What was written before stays in the file.
  file.writesBeforeFailure = 2;
  const uint8_t gsrh[7] = {};
  EXPECT_EQ(WriteGSensorChunks(file, one, 4, gsrh), -1) << "the header went, the samples did not";
}

}  // namespace
