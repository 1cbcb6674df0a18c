/*
 * Builds small AVI files in a temporary folder, opens them with PZAVICodec and compares what its
 * read calls return with the bytes that were put in. Side data sits in chunks appended after the
 * RIFF chunk, while user data travels in trailers on the audio chunks. The codec hands out buffers
 * that the caller must give back through FreeData, which the fixture's Take does after copying.
 * One global word decides which header chunk id is accepted besides "pzh1", so it is reset after
 * each test.
 */
#include "storage/recorder/PZAVICodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "fixtures/AviBuilder.h"
#include "fixtures/Bytes.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "storage/recorder/OwnerId.h"
#include "storage/recorder/PZAviHeader.h"

using fixtures::AviBuilder;
using fixtures::Bytes;

namespace {

std::vector<uint8_t> Header72(uint32_t owner) {
  PZAviHeader h;
  h.width = 640;
  h.height = 480;
  h.resolution = 2;
  h.fps = 30;
  h.totalFrames = 60;
  h.ownerId = owner;
  const auto b = h.Serialize();
  return {b.begin(), b.end()};
}

// Two seconds at a rate of 2 make four video frames, the number the playback loop expects to
// count.
AviBuilder Recording() {
  AviBuilder b;
  b.rate = 2;
  b.Seconds(2, [](int frame) { return fixtures::FakeFrame(frame); });
  return b;
}

class AviCodecTest : public ::testing::Test {
 protected:
  void TearDown() override { g_nAltHeaderWord = 0; }
  std::string Write(const AviBuilder& b) {
    // A new number for each file keeps a second Open in the same test from reusing the path of the
    // first.
    const std::string path = dir.File("rec" + std::to_string(files++) + ".avi");
    b.Write(path);
    return path;
  }
  // size by reference: it is read after the call that fills it
  std::vector<uint8_t> Take(uint8_t* data, const uint32_t& size) {
    // On null data the size is ignored and the result is empty, so a failed read shows up as a
    // mismatch with the expected bytes.
    std::vector<uint8_t> out(data, data + (data ? size : 0));
    codec.FreeData(data);
    return out;
  }

  fixtures::TempDir dir;
  int files = 0;
  PZAVICodec codec;
};

}  // namespace

TEST_F(AviCodecTest, SideDataChunksBehindTheRiffChunk) {
  const std::vector<uint8_t> gps(64, 0x11), samples(24, 0x22), iq(44, 0x33);
  const std::vector<uint8_t> gsrh{0x18, 0, 0, 0, 3, 4, 5, 0xAA, 0xBB};  // 9 bytes: only 7 count
  const std::vector<uint8_t> iqdh(12, 0x44);
  AviBuilder b = Recording();
  b.Trailing("gps1", gps).Trailing("gsrh", gsrh).Trailing("gsr1", samples).Trailing("iqdh", iqdh).Trailing("iqd1", iq);
  b.Trailing("pzh1", Header72(kOwnerId));
  ASSERT_EQ(codec.Open(Write(b), true), 0);

  uint32_t size = 0;
  EXPECT_EQ(Take(codec.ReadGPSData(&size), size), gps);
  uint8_t header[12];
  // The 0xEE filling marks bytes the codec did not write, which is how the check on header[7] can
  // tell where the copy stopped.
  std::memset(header, 0xEE, sizeof header);
  EXPECT_EQ(Take(codec.ReadGSensorData(&size, header), size), samples);
  EXPECT_EQ(std::vector<uint8_t>(header, header + 7), std::vector<uint8_t>(gsrh.begin(), gsrh.begin() + 7));
  EXPECT_EQ(header[7], 0xEE);  // a 9-byte "gsrh" fills the 7 header bytes and no more
  EXPECT_EQ(Take(codec.ReadIQData(&size, header), size), iq);
  EXPECT_EQ(std::vector<uint8_t>(header, header + 12), iqdh);
  EXPECT_EQ(Take(codec.ReadHeaderData(&size), size), Header72(kOwnerId));
  // The block number passed in comes back unchanged when there is nothing to read.
  EXPECT_EQ(codec.ReadBlock(nullptr, 17, 'g', 5), 17u);  // no card blocks in an ordinary file
  // the reader still plays after the side-data reads
  MediaFrame* frame = nullptr;
  int frames = 0;
  while (codec.ReadNextVideo(&frame)) ++frames;
  EXPECT_EQ(frames, 4);
  codec.FreeVideo(frame);
}

TEST_F(AviCodecTest, HeaderUnderTheOwnersVariantId) {
  EXPECT_EQ(HeaderChunkId(0), FourCC("pzh1"));
  EXPECT_EQ(HeaderChunkId(kOwnerId), FourCC("pz\xB3\x83"));  // 'h' + 0x4B, '1' + 0x52
  // 'h' is 0x68, and 0x68 + 0xFF = 0x167 keeps 0x67, 'g'. '1' is 0x31, and 0x31 + 0xFF = 0x130
  // keeps 0x30, '0'. No carry reaches the neighbouring character.
  EXPECT_EQ(HeaderChunkId(0xFFFF), FourCC("pzg0"));           // each character modulo 256

  AviBuilder b = Recording();
  b.Trailing("pz\xB3\x83", Header72(kOwnerId));
  ASSERT_EQ(codec.Open(Write(b), false), 0);
  // Starts at a value other than 0 so that the check below proves the failed read cleared it.
  uint32_t size = 5;
  EXPECT_EQ(codec.ReadHeaderData(&size), nullptr);  // no word set: only "pzh1" is looked for
  EXPECT_EQ(size, 0u);
  g_nAltHeaderWord = kOwnerId;
  EXPECT_EQ(Take(codec.ReadHeaderData(&size), size), Header72(kOwnerId));

  // "pzh1" wins over the variant, and a 36-byte header comes back as it is
  AviBuilder c = Recording();
  std::vector<uint8_t> h36 = Header72(0);
  h36.resize(36);
  std::memcpy(h36.data(), "0400", 4);
  // The variant is placed first in the file, so "pzh1" wins by its id and not by its position.
  c.Trailing("pz\xB3\x83", Header72(kOwnerId)).Trailing("pzh1", h36);
  ASSERT_EQ(codec.Open(Write(c), false), 0);
  EXPECT_EQ(Take(codec.ReadHeaderData(&size), size), h36);
}

TEST_F(AviCodecTest, SearchRules) {
  struct Case {
    const char* what;
    std::function<void(AviBuilder&)> make;
    std::function<void(std::vector<uint8_t>&)> damage;
    bool found;
  };
  const std::vector<uint8_t> gps(32, 7);
  // With gps1 last, the file ends in 8 bytes of chunk header and 32 of data, which puts the size
  // field 36 bytes before the end.
  const Case cases[] = {
      {"found", [&](AviBuilder& b) { b.Trailing("gps1", gps); }, nullptr, true},
      {"missing", [&](AviBuilder& b) { b.Trailing("gsr1", gps); }, nullptr, false},
      {"QIFF file", [&](AviBuilder& b) { b.magic = "QIFF"; b.Trailing("gps1", gps); }, nullptr, false},
      {"behind a chunk of size 0", [&](AviBuilder& b) { b.Trailing("JUNK", {}).Trailing("gps1", gps); }, nullptr, false},
      {"size beyond the file",
       [&](AviBuilder& b) { b.Trailing("gps1", gps); },
       [](std::vector<uint8_t>& f) { std::memcpy(&f[f.size() - 36], "\xFF\xFF\xFF\x7F", 4); },
       false},
      {"RIFF chunk reaching the end",
       [&](AviBuilder& b) { b.Trailing("gps1", gps); },
       [](std::vector<uint8_t>& f) {
         // The RIFF size leaves out its own 8-byte header, so this value makes the chunk span the
         // whole file. The gps1 chunk then lies inside it and nothing is left behind it to search.
         const uint32_t all = static_cast<uint32_t>(f.size() - 8);
         std::memcpy(&f[4], &all, 4);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AviBuilder b = Recording();
    c.make(b);
    std::vector<uint8_t> file = b.Build();
    if (c.damage) c.damage(file);
    const std::string path = dir.File("case.avi");
    // The comma expression creates the empty file first and then yields its path, so WriteAt has a
    // file to fill.
    fixtures::WriteAt((fixtures::CreateSparseImage(path, 0), path), 0, file);
    // Open succeeds for the damaged files and the QIFF one too; what differs between the cases is
    // the search afterwards.
    ASSERT_EQ(codec.Open(path, false), 0);
    uint32_t size = 0;
    uint8_t* data = codec.ReadGPSData(&size);
    EXPECT_EQ(data != nullptr, c.found);
    EXPECT_EQ(size, c.found ? 32u : 0u);
    codec.FreeData(data);
    codec.Close();
  }
}

TEST_F(AviCodecTest, UserDataOfAnOrdinaryFile) {
  AviBuilder b;
  b.rate = 2;
  const std::vector<uint8_t> p0{'a', 'b', 'c'}, p2(498, 'z');
  b.Video(fixtures::FakeFrame(0)).Audio(std::vector<uint8_t>(100, 1), fixtures::Usr1Trailer(p0));
  b.Video(fixtures::FakeFrame(1)).Audio(std::vector<uint8_t>(100, 2), fixtures::Usr1Trailer({}, 0));  // length 0
  b.Video(fixtures::FakeFrame(2)).Audio(std::vector<uint8_t>(100, 3), fixtures::Usr1Trailer(p2));
  b.Video(fixtures::FakeFrame(3)).Audio(std::vector<uint8_t>(100, 4), fixtures::Usr1Trailer(p0, 499));  // too long
  ASSERT_EQ(codec.Open(Write(b), true), 0);
  uint8_t *index = nullptr, *data = nullptr;
  uint32_t indexSize = 0, dataSize = 0;
  ASSERT_EQ(codec.ReadUserData(&index, &indexSize, &data, &dataSize), 0);
  // Two entries of three 32-bit values: audio chunk number, offset into the data, length. The
  // trailers of length 0 and 499 give no entry, but their chunks still count, so the second entry
  // names chunk 2.
  ASSERT_EQ(indexSize, 24u);
  const std::vector<uint8_t> d(index, index + indexSize);
  EXPECT_EQ(fixtures::ReadU32(d, 0), 0u);
  EXPECT_EQ(fixtures::ReadU32(d, 4), 0u);
  EXPECT_EQ(fixtures::ReadU32(d, 8), 3u);
  EXPECT_EQ(fixtures::ReadU32(d, 12), 2u);  // the third audio chunk
  EXPECT_EQ(fixtures::ReadU32(d, 16), 3u);
  EXPECT_EQ(fixtures::ReadU32(d, 20), 498u);
  // The payloads lie back to back, 3 + 498 = 501 bytes, so the second starts at offset 3 and index
  // 500 is its last byte.
  ASSERT_EQ(dataSize, 501u);
  EXPECT_EQ(std::string(data, data + 3), "abc");
  EXPECT_EQ(data[500], 'z');
  // Index and data are separate buffers and each needs its own FreeData.
  codec.FreeData(index);
  codec.FreeData(data);
}
