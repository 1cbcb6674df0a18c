/*
 * Checks the AVI writer byte by byte: tests open a recording on an in-memory file, write video and
 * audio chunks, usually call Finish and then Close, and compare the stored bytes with headers and
 * index entries worked out by hand. The fixture holds one writer and its file, so the calls within
 * a test build on each other. Other tests give the writer a small part limit, a sink that counts
 * gigabytes without storing them, or a real file on disk whose bytes must equal golden recordings.
 * Failures are injected through switches on the in-memory file.
 */
#include "storage/avi/AVIEnc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/Bytes.h"
#include "fixtures/TempDir.h"
#include "storage/fileio/DiskFileIO.h"
#include "storage/GoldenFiles.h"
#include "storage/MemFileIO.h"
#include "platform/Trace.h"
#include "storage/cipher/RC5.h"

namespace {

using fixtures::Bytes;
using fixtures::ReadU32;

const AVIEncCodec kMjpg = {{'M', 'J', 'P', 'G'}, {'M', 'J', 'P', 'G'}, 3};

// The defaults describe a file that has just been opened, so ExpectedHeader({}) is the header
// before any chunk is written.
struct Counts {
  uint32_t frames = 0;      // first part, main header and stream length
  uint32_t allFrames = 0;   // OpenDML total
  uint32_t audioBytes = 0;
  // The list size includes its own type "movi", hence 4 for a list without chunks.
  uint32_t movieListSize = 4;
  // Covers the whole idx1 chunk: 8 bytes of chunk header plus 16 per entry, or 0 when the file has
  // no index.
  uint32_t indexBytes = 0;
};

// The header block of a 640 x 480, 30 fps MJPG recording with 16-bit mono audio at 16000 Hz, laid
// out field by field from the file format's tables.
std::vector<uint8_t> ExpectedHeader(const Counts& n) {
  // The nested sizes 300, 108, 84 and 16 are literals, so a field added or removed here means
  // adjusting each list around it and the offsets that the tests read directly.
  Bytes b;
  // A RIFF size leaves out its own 8 bytes. The header block is 320 bytes, the movie list takes 8
  // + movieListSize, and the 8 bytes of the list header cancel those left out: 320 + 4 + 0 = 324
  // for an empty file of 332 bytes.
  b.Text("RIFF").U32(320 + n.movieListSize + n.indexBytes).Text("AVI ");
  b.Text("LIST").U32(300).Text("hdrl");
  b.Text("avih").U32(56);
  // 33333 is 1000000 / 30 cut to a whole number of microseconds, and 32000 is the audio byte rate,
  // 16000 samples of 2 bytes. The flag 0x10 may appear only when an index follows.
  b.U32(33333).U32(32000).U32(0).U32(n.indexBytes ? 0x10 : 0).U32(n.frames).U32(0).U32(2).U32(0);
  b.U32(640).U32(480).Zeros(16);
  b.Text("LIST").U32(108).Text("strl");
  // The frame rate is stored as rate over scale, 1000000 / 33333, which repeats the rounded frame
  // period of the main header and not an exact 30.
  b.Text("strh").U32(48).Text("vids").Text("MJPG").U32(0).U32(0).U32(0).U32(33333).U32(1000000).U32(0);
  b.U32(n.frames).U32(0).U32(0).U32(0);
  b.Text("strf").U32(40).U32(40).U32(640).U32(480).U16(1).U16(24).Text("MJPG").U32(3 * 640 * 480).Zeros(16);
  b.Text("LIST").U32(84).Text("strl");
  b.Text("strh").U32(48).Text("auds").U32(0).U32(0).U32(0).U32(0).U32(2).U32(32000).U32(0);
  // The audio length counts blocks of 2 bytes and rounds down, so 999 bytes give 499.
  b.U32(n.audioBytes / 2).U32(0).U32(0).U32(2);
  b.Text("strf").U32(16).U16(1).U16(1).U32(16000).U32(32000).U16(2).U16(16);
  b.Text("LIST").U32(16).Text("odml").Text("dmlh").U32(4).U32(n.allFrames);
  EXPECT_EQ(b.Size(), 320u);
  b.Text("LIST").U32(n.movieListSize).Text("movi");
  return b.Data();
}

// The default of 332 bytes ends just behind the type "movi", where the first chunk begins. A
// shorter file is returned whole, so the comparison fails instead of reading past the end.
std::vector<uint8_t> Head(const std::vector<uint8_t>& file, size_t n = 332) {
  return std::vector<uint8_t>(file.begin(), file.begin() + std::min(n, file.size()));
}

// Each test gets a new writer and memory file. The file is declared before the writer, so it is
// constructed first and destroyed last, and the pointer held by the writer stays valid.
class AVIEncTest : public ::testing::Test {
 protected:
  int OpenDefault(const AVIEncOption* option = nullptr, uint32_t videoCode = 16, uint32_t audioCode = 3) {
    return enc.Open("/out/G2026.AVI", 0, VideoFormat{videoCode, 640, 480, 0}, kMjpg, 30,
                    AudioFormat{audioCode, 16000}, 0, option);
  }
  // The frame buffer is gone when this returns, so the bytes that tests later find in the file
  // must have been taken over during the call. A size of 0 passes a pointer to no data at all.
  int Video(uint32_t size, uint32_t code = 16) {
    std::vector<uint8_t> data(size, 0xAB);
    MediaFrame f{};
    f.format = VideoFormat{code, 640, 480, 0};
    f.size = size;
    f.data = data.data();
    return enc.WriteVideo(&f);
  }
  // An empty trailer is passed as a null block of size 0, the same as a packet that has none.
  int Audio(uint32_t size, std::vector<uint8_t> trailer = {}) {
    std::vector<uint8_t> data(size, 0xCD);
    MediaPacket p{};
    p.format = AudioFormat{3, 16000};
    p.size = size;
    p.data = data.data();
    p.userBlock = trailer.empty() ? nullptr : trailer.data();
    p.userBlockSize = uint32_t(trailer.size());
    return enc.WriteAudio(&p);
  }
  // The idx1 entries of a finished file without parts.
  std::vector<std::vector<uint32_t>> Index() {
    const auto& d = file.data;
    const uint32_t movi = ReadU32(d, 324);
    // The list size at 324 counts from the type at 328, so 328 plus that size is the first byte
    // behind the list, where idx1 has to start.
    const size_t at = 328 + movi;
    // This is an EXPECT because the ASSERT macros need a function that returns void; a wrong id is
    // reported and the reading goes on.
    EXPECT_EQ(std::string(d.begin() + at, d.begin() + at + 4), "idx1");
    std::vector<std::vector<uint32_t>> out;
    for (uint32_t i = 0; i < ReadU32(d, at + 4) / 16; ++i) {
      const size_t e = at + 8 + 16 * i;
      // An entry holds the chunk id, flags, the offset counted from "movi", and the data size, in
      // that order.
      out.push_back({ReadU32(d, e), ReadU32(d, e + 4), ReadU32(d, e + 8), ReadU32(d, e + 12)});
    }
    return out;
  }

  MemFileIO file;
  AVIEnc enc{&file};
};

TEST_F(AVIEncTest, HeaderBlockAtOpeningAndAfterClosingMatchesTheLayout) {
  ASSERT_EQ(OpenDefault(), 0);
  EXPECT_TRUE(enc.IsOpen());
  EXPECT_EQ(file.openedMode, "w+b");
  EXPECT_EQ(file.data, ExpectedHeader({}));

  ASSERT_EQ(Video(1001), 0);
  ASSERT_EQ(Audio(999), 0);
  ASSERT_EQ(Video(8), 0);
  ASSERT_EQ(enc.Finish(), 0);
  ASSERT_EQ(enc.Close(), 0);
  EXPECT_FALSE(enc.IsOpen());
  Counts n;
  n.frames = n.allFrames = 2;
  n.audioBytes = 999;
  // Video sizes are raised to a multiple of 4 and audio sizes are not: 4 + 1012 + 1007 + 16 =
  // 2039.
  n.movieListSize = 4 + (8 + 1004) + (8 + 999) + (8 + 8);
  n.indexBytes = 8 + 3 * 16;
  EXPECT_EQ(Head(file.data), ExpectedHeader(n));
  // The 332 header bytes already hold the 4 bytes of "movi" that the list size counts, so they are
  // taken off once: 332 + 2035 + 56 = 2423.
  EXPECT_EQ(file.data.size(), 332 + (n.movieListSize - 4) + n.indexBytes);
}

TEST_F(AVIEncTest, ChunkCases) {
  // These are the ids as little-endian numbers: the bytes '0', '0', 'd', 'b' read as 0x62643030.
  const uint32_t kFourcc00db = 0x62643030, kFourcc01wb = 0x62773130;
  const std::vector<uint8_t> trailer = {'U', 'S', 'R', '1', 3, 0, 'x', 'y', 'z'};
  ASSERT_EQ(OpenDefault(), 0);
  ASSERT_EQ(Video(1001), 0);             // raised to 1004, three zero bytes
  ASSERT_EQ(Video(1004), 0);             // already a multiple of 4
  ASSERT_EQ(Audio(999), 0);              // never raised
  ASSERT_EQ(Audio(10, trailer), 0);      // trailer behind the data, outside the chunk size
  ASSERT_EQ(enc.WriteDummyVideo(), 0);   // repeats the last video entry
  ASSERT_EQ(Video(0), 0);                // an empty frame is an empty chunk
  ASSERT_EQ(enc.Finish(), 0);
  ASSERT_EQ(enc.Close(), 0);

  const auto& d = file.data;
  struct Chunk {
    const char* id;
    uint32_t size;
    uint32_t dataBytes;
    std::vector<uint8_t> behind;  // pad or trailer bytes after the data
  };
  // Five chunks for six calls: the dummy frame writes no chunk and appears only in the index.
  const std::vector<Chunk> chunks = {{"00db", 1004, 1001, {0, 0, 0}},
                                     {"00db", 1004, 1004, {}},
                                     {"01wb", 999, 999, {}},
                                     {"01wb", 10, 10, trailer},
                                     {"00db", 0, 0, {}}};
  size_t at = 332;
  std::vector<uint32_t> offsets;
  for (const Chunk& c : chunks) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.dataBytes));
    // Offsets count from "movi" at 328, so the first chunk has offset 4, the second 4 + 1012 =
    // 1016 and the third 2028.
    offsets.push_back(uint32_t(at - 328));
    EXPECT_EQ(std::string(d.begin() + at, d.begin() + at + 4), c.id);
    EXPECT_EQ(ReadU32(d, at + 4), c.size);
    const size_t behind = at + 8 + c.dataBytes;
    EXPECT_EQ(std::vector<uint8_t>(d.begin() + behind, d.begin() + behind + c.behind.size()), c.behind);
    // For video the stored size already includes the padding. For audio the trailer lies outside
    // the stored size and has to be added, so the packet of 10 bytes moves on by 8 + 10 + 9 = 27.
    at = at + 8 + (c.id[1] == '0' ? c.size : c.dataBytes + c.behind.size());
  }
  EXPECT_EQ(ReadU32(d, 324), at - 328) << "movie-list size counts chunks and trailers";

  // The fifth entry is the dummy frame and points again at the second video chunk, offset 1016.
  // The empty frame written after it still gets an entry of its own with size 0.
  const std::vector<std::vector<uint32_t>> expected = {
      {kFourcc00db, 0x12, offsets[0], 1004}, {kFourcc00db, 0x12, offsets[1], 1004},
      {kFourcc01wb, 0, offsets[2], 999},     {kFourcc01wb, 0, offsets[3], 10},
      {kFourcc00db, 0x12, offsets[1], 1004}, {kFourcc00db, 0x12, offsets[4], 0}};
  EXPECT_EQ(Index(), expected);
  EXPECT_EQ(ReadU32(d, 48), 4u) << "total frames count the dummy frame";
  EXPECT_EQ(ReadU32(d, 140), 4u) << "video stream length";
  EXPECT_EQ(ReadU32(d, 316), 4u) << "OpenDML total";
  EXPECT_EQ(ReadU32(d, 256), (999u + 10u) / 2) << "audio stream length in blocks";
}

// A refused call must leave neither bytes nor an index entry, so the file stays at 332 bytes and
// the index ends with just the two accepted frames, codes 17 and 19.
TEST_F(AVIEncTest, RefusedChunksChangeNothing) {
  ASSERT_EQ(OpenDefault(), 0);
  EXPECT_EQ(enc.WriteDummyVideo(), -1) << "no video chunk yet";
  EXPECT_EQ(Video(100, 3), -1) << "uncompressed frames cannot be written";
  EXPECT_EQ(Video(100, 7), -1);
  EXPECT_EQ(enc.WriteVideo(nullptr), -1);
  EXPECT_EQ(file.data.size(), 332u);
  ASSERT_EQ(Video(16, 17), 0);
  ASSERT_EQ(Video(16, 19), 0);
  ASSERT_EQ(enc.Finish(), 0);
  ASSERT_EQ(enc.Close(), 0);
  EXPECT_EQ(Index().size(), 2u);
}

TEST_F(AVIEncTest, FailedWriteReturnsMinusOneAndKeepsTheCounts) {
  ASSERT_EQ(OpenDefault(), 0);
  ASSERT_EQ(Video(100), 0);
  file.writesBeforeFailure = 1;  // the chunk header goes, its data does not
  EXPECT_EQ(Video(200), -1);
  // Now the first write fails as well, so not even the chunk header is stored.
  file.writesBeforeFailure = 0;
  EXPECT_EQ(Audio(50), -1);
  file.writesBeforeFailure = -1;
  ASSERT_EQ(Video(40), 0);
  ASSERT_EQ(enc.Finish(), 0);
  ASSERT_EQ(enc.Close(), 0);
  const auto index = Index();
  ASSERT_EQ(index.size(), 2u);
  // The first frame takes 8 + 100 = 108 bytes behind "movi", so the next good chunk must start at
  // 112, over the header left by the failed frame.
  EXPECT_EQ(index[1][2], 4u + 108u) << "the next chunk takes the failed chunk's place";
  EXPECT_EQ(ReadU32(file.data, 48), 2u);
  EXPECT_EQ(std::string(file.data.begin() + 328 + index[1][2], file.data.begin() + 332 + index[1][2]), "00db");
}

// The block size is channels x bits / 8 and the byte rate is that times 16000; code 4 gives 2 x 16
// / 8 = 4 and 64000.
TEST_F(AVIEncTest, AudioCodesGiveTheirWaveFormat) {
  struct Case {
    uint32_t code, channels, bits, align, bytesPerSecond;
  };
  for (const Case& c : std::vector<Case>{{1, 1, 8, 1, 16000}, {2, 2, 8, 2, 32000}, {3, 1, 16, 2, 32000},
                                         {4, 2, 16, 4, 64000}}) {
    SCOPED_TRACE(c.code);
    MemFileIO f;
    AVIEnc e(&f);
    ASSERT_EQ(e.Open("a.avi", 0, VideoFormat{0, 0, 0, 0}, kMjpg, 30, AudioFormat{c.code, 16000}, 0, nullptr), 0);
    ASSERT_EQ(e.Close(), 0);
    const auto& d = f.data;
    // The main header takes 88 bytes, the audio stream list 8 + 84 = 92 and the empty movie list
    // 12. Without a video list the audio list starts at 88 and not at 204, which is why the reads
    // below add to 88.
    ASSERT_EQ(d.size(), 88u + 92u + 12u) << "audio only: no video list, no OpenDML list";
    EXPECT_EQ(ReadU32(d, 32), 33333u) << "microseconds per frame, also without video";
    EXPECT_EQ(ReadU32(d, 64), 0u) << "no width without video";
    EXPECT_EQ(ReadU32(d, 68), 0u) << "no height without video";
    EXPECT_EQ(ReadU32(d, 56), 1u) << "one stream";
    EXPECT_EQ(fixtures::ReadU16(d, 88 + 76), 1u) << "PCM";
    EXPECT_EQ(fixtures::ReadU16(d, 88 + 78), c.channels);
    EXPECT_EQ(ReadU32(d, 88 + 80), 16000u);
    EXPECT_EQ(ReadU32(d, 88 + 84), c.bytesPerSecond);
    EXPECT_EQ(fixtures::ReadU16(d, 88 + 88), c.align);
    EXPECT_EQ(fixtures::ReadU16(d, 88 + 90), c.bits);
    EXPECT_EQ(ReadU32(d, 88 + 40), c.align) << "scale";
    EXPECT_EQ(ReadU32(d, 88 + 44), c.bytesPerSecond) << "rate";
    EXPECT_EQ(ReadU32(d, 88 + 64), c.align) << "sample size";
  }
}

TEST(AVIEncParts, ChunksPastTheLimitGoIntoAvixPartsWithoutIndex) {
  MemFileIO file;
  AVIEnc enc(&file, 4096);
  ASSERT_EQ(enc.Open("big.avi", 0, VideoFormat{16, 64, 48, 0}, kMjpg, 30, AudioFormat{3, 16000}, 0, nullptr), 0);
  std::vector<uint8_t> frame(1000, 1), pcm(500, 2);
  MediaFrame f{};
  f.format = VideoFormat{16, 64, 48, 0};
  f.size = 1000;
  f.data = frame.data();
  MediaPacket p{};
  p.size = 500;
  p.data = pcm.data();
  // 4 + 4 x 1008 = 4036; the fifth frame passes 4096 and the next chunk opens the first part.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(enc.WriteVideo(&f), 0);
  ASSERT_EQ(enc.WriteAudio(&p), 0);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(enc.WriteVideo(&f), 0);  // part 1: 508 + 4032 > 4096
  ASSERT_EQ(enc.WriteVideo(&f), 0);                              // part 2
  ASSERT_EQ(enc.WriteDummyVideo(), 0);
  ASSERT_EQ(enc.Finish(), 0);
  ASSERT_EQ(enc.Close(), 0);

  const auto& d = file.data;
  // The limit is no hard maximum: the fifth frame starts below it and still lands in the first
  // part, which grows to 5044 bytes. The audio block behind it is counted in the next part.
  const uint32_t movieList = 4 + 5 * 1008;
  EXPECT_EQ(ReadU32(d, 324), movieList);
  EXPECT_EQ(ReadU32(d, 4), 320 + movieList) << "no index bytes";
  EXPECT_EQ(ReadU32(d, 44), 0u) << "no index flag";
  EXPECT_EQ(ReadU32(d, 48), 5u) << "frames of the first part";
  EXPECT_EQ(ReadU32(d, 316), 11u) << "frames of all parts, the dummy included";

  // Walk the top-level RIFF chunks behind the first.
  size_t at = 8 + ReadU32(d, 4);
  std::vector<uint32_t> partBytes;
  // A part header is 24 bytes: "RIFF", size, "AVIX", "LIST", size, "movi".
  while (at + 24 <= d.size()) {
    EXPECT_EQ(std::string(d.begin() + at, d.begin() + at + 4), "RIFF");
    EXPECT_EQ(std::string(d.begin() + at + 8, d.begin() + at + 12), "AVIX");
    EXPECT_EQ(std::string(d.begin() + at + 12, d.begin() + at + 16), "LIST");
    EXPECT_EQ(std::string(d.begin() + at + 20, d.begin() + at + 24), "movi");
    // Of the RIFF size, 16 bytes are "AVIX", the list header and "movi"; the rest is chunks. For
    // 4540 bytes of chunks the RIFF size is 4556 and the list size 4544.
    const uint32_t bytes = ReadU32(d, at + 4) - 16;
    EXPECT_EQ(ReadU32(d, at + 16), bytes + 4);
    partBytes.push_back(bytes);
    at += 8 + ReadU32(d, at + 4);
  }
  EXPECT_EQ(at, d.size()) << "parts end the file: no idx1";
  // The second part holds one frame of 1008 bytes: the dummy raises the frame total but adds no
  // bytes.
  EXPECT_EQ(partBytes, (std::vector<uint32_t>{508 + 4 * 1008, 1008}));
}

namespace {

// Takes gigabytes without keeping them: only the header block at the start of the file is kept.
class SinkFileIO : public MemFileIO {
 public:
  // Reads from src only what falls into the kept range, yet moves the position by the full count
  // and reports it as written. A caller can therefore claim a huge size with a tiny buffer,
  // provided the write starts at or behind kKept.
  int32_t Write(const void* src, uint32_t count) override {
    if (count == 0) return 0;
    if (at_ < kKept) {
      const size_t n = std::min<uint64_t>(count, kKept - at_);
      // Growing only when needed lets a later write into the header replace the bytes in place
      // without dropping those behind them.
      if (head.size() < at_ + n) head.resize(at_ + n);
      std::memcpy(head.data() + at_, src, n);
    }
    at_ += count;
    end_ = std::max(end_, at_);
    return static_cast<int32_t>(count);
  }
  int64_t Seek(int64_t offset, int32_t origin) override {
    // Positions are 64-bit because this file passes 3 GiB. An origin of 0 counts from the start, 1
    // from the current position and any other value from the end.
    at_ = uint64_t((origin == 0 ? 0 : origin == 1 ? int64_t(at_) : int64_t(end_)) + offset);
    return int64_t(at_);
  }
  int64_t Tell() override { return int64_t(at_); }
  int64_t Position(int32_t which) override { return which == 2 ? int64_t(end_) : int64_t(at_); }

  static constexpr uint64_t kKept = 332;
  std::vector<uint8_t> head;

 private:
  uint64_t at_ = 0, end_ = 0;
};

}  // namespace

// Audio never opens a new part: a run of audio blocks stops where the part's 32-bit sizes would
// wrap, and the sizes in the headers stay true.
TEST(AVIEncParts, AudioStopsWhereThePartsSizesWouldWrap) {
  SinkFileIO file;
  AVIEnc enc(&file);
  ASSERT_EQ(enc.Open("long.avi", 0, VideoFormat{16, 64, 48, 0}, kMjpg, 30, AudioFormat{3, 16000}, 0, nullptr), 0);
  uint8_t frameData[100] = {};
  MediaFrame f{};
  f.format = VideoFormat{16, 64, 48, 0};
  f.size = sizeof frameData;
  f.data = frameData;
  ASSERT_EQ(enc.WriteVideo(&f), 0);
  uint8_t pcm[1] = {};
  MediaPacket p{};
  // The video chunk has already moved the position past the 332 kept bytes, so the single byte of
  // pcm is enough.
  p.size = 1u << 30;  // the sink never reads the data
  p.data = pcm;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(enc.WriteAudio(&p), 0) << i;
  EXPECT_EQ(enc.WriteAudio(&p), -1) << "a fourth gibibyte would wrap the RIFF size";
  ASSERT_EQ(enc.Finish(), 0);
  ASSERT_EQ(enc.Close(), 0);
  // Computed in 64 bits so that a wrapped header size could not compare equal. Three blocks give
  // 3221225608; a fourth would make 4294967440, more than the 4294967296 values that 32 bits can
  // hold.
  const uint64_t movieList = 4 + (100 + 8) + 3 * ((1ull << 30) + 8);
  EXPECT_EQ(ReadU32(file.head, 324), movieList);
  // The index adds 8 bytes and four entries, one for the video frame and three for the audio
  // blocks; the refused block has none.
  EXPECT_EQ(ReadU32(file.head, 4), 320 + movieList + 8 + 4 * 16);
}

TEST_F(AVIEncTest, OpenFailures) {
  platform::TraceCapture trace;
  EXPECT_EQ(enc.Open("", 0, VideoFormat{16, 640, 480, 0}, kMjpg, 30, AudioFormat{3, 16000}, 0, nullptr), 1);
  EXPECT_TRUE(trace.Contains("AVIEnc::avi_open_write - Filename is NUL"));
  file.failOpen = true;
  EXPECT_EQ(OpenDefault(), 1);
  EXPECT_TRUE(trace.Contains("AVIEnc::avi_open_write - Open /out/G2026.AVI failed: "));
  EXPECT_FALSE(enc.IsOpen());
  file.failOpen = false;
  file.writesBeforeFailure = 0;
  EXPECT_EQ(OpenDefault(), 1);
  EXPECT_TRUE(trace.Contains("AVIEnc::avi_open_write - Write /out/G2026.AVI failed: "));
  // The file had been opened when the header write failed, so Open has to close it again before it
  // returns.
  EXPECT_FALSE(file.IsOpen());
  file.writesBeforeFailure = -1;
  EXPECT_EQ(enc.Open("x.avi", 0, VideoFormat{16, 640, 480, 0}, kMjpg, 0, AudioFormat{3, 16000}, 0, nullptr), 1)
      << "a frame rate of 0 has no frame period";
  AVIEncOption noKey{1, {}, {}};
  EXPECT_EQ(OpenDefault(&noKey), 1) << "an enciphered file without a key is refused, not written plain";
  EXPECT_EQ(OpenDefault(), 0);
  EXPECT_EQ(OpenDefault(), 0) << "opening again closes the open file first";
}

TEST_F(AVIEncTest, CipherOptionWithoutChunksLeavesTheFilePlain) {
  AVIEncOption opt{1, "some-key", u"hint"};
  ASSERT_EQ(OpenDefault(&opt), 0);
  ASSERT_EQ(enc.Close(), 0);
  EXPECT_EQ(file.data, ExpectedHeader({}));
}

TEST_F(AVIEncTest, FailedEncipherStepFailsTheClose) {
  AVIEncOption opt{1, "some-key", u"hint"};
  ASSERT_EQ(OpenDefault(&opt), 0);
  ASSERT_EQ(Video(100), 0);
  ASSERT_EQ(enc.Finish(), 0);
  // Set after Finish, so the failure can only come from work that Close itself does. The writer
  // must count as closed even then.
  file.failEncrypt = true;
  EXPECT_EQ(enc.Close(), -1) << "a file left with a shifted magic but plain headers is no success";
  EXPECT_FALSE(enc.IsOpen());
}

TEST_F(AVIEncTest, AFileThatDoesNotCloseCleanlyFailsTheClose) {
  ASSERT_EQ(OpenDefault(), 0);
  ASSERT_EQ(Video(100), 0);
  ASSERT_EQ(enc.Finish(), 0);
  file.closeResult = -1;  // the last flush did not reach the medium
  EXPECT_EQ(enc.Close(), -1);
  EXPECT_FALSE(enc.IsOpen());
}

// The golden recording was written by a script from the format's description; the writer must give
// the same bytes except the check block, which starts from random bytes.
std::vector<uint8_t> Golden() { return GoldenBytes("enciphered.avi"); }

std::vector<uint8_t> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Fills byte i with seed x 31 + i x 7, modulo 256; seed 1 starts 31, 38, 45. The golden files
// contain these bytes, so a changed formula no longer matches them.
std::vector<uint8_t> Payload(uint32_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  for (uint32_t i = 0; i < n; ++i) v[i] = uint8_t(seed * 31 + i * 7);
  return v;
}

void WriteGoldenRecording(AVIEnc& enc, const std::string& name, bool encipher = true) {
  // The empty braces zero the key and hint arrays. The copy of the hint brings no terminator and
  // relies on those zeros, and both texts must fit their arrays.
  AVIEncOption opt{1, {}, {}};
  strcpy(opt.key, kGoldenKey);
  const std::u16string hint = kGoldenHint;
  std::copy(hint.begin(), hint.end(), opt.hint);
  ASSERT_EQ(enc.Open(name, 0, VideoFormat{16, 64, 48, 0}, kMjpg, 30, AudioFormat{3, 16000}, 0,
                     encipher ? &opt : nullptr),
            0);
  // The sizes cover video that needs padding (1001 to 1004, 7 to 8), video that needs none (20),
  // and audio between frames. The position in the list is also the payload seed, so the order
  // matters.
  const std::vector<std::pair<char, uint32_t>> chunks = {{'v', 1001}, {'a', 64}, {'v', 20}, {'v', 7}};
  for (size_t n = 0; n < chunks.size(); ++n) {
    std::vector<uint8_t> data = Payload(chunks[n].second, uint32_t(n));
    if (chunks[n].first == 'v') {
      MediaFrame f{};
      f.format = VideoFormat{16, 64, 48, 0};
      f.size = uint32_t(data.size());
      f.data = data.data();
      ASSERT_EQ(enc.WriteVideo(&f), 0);
    } else {
      MediaPacket p{};
      p.size = uint32_t(data.size());
      p.data = data.data();
      ASSERT_EQ(enc.WriteAudio(&p), 0);
    }
  }
  ASSERT_EQ(enc.Finish(), 0);
  ASSERT_EQ(enc.Close(), 0);
}

// Takes the bytes by value because the check block is overwritten before the comparison.
void ExpectGoldenBytes(std::vector<uint8_t> written) {
  std::vector<uint8_t> golden = Golden();
  ASSERT_EQ(written.size(), golden.size());
  // The check block starts 276 bytes before the end of the file; the 260 bytes behind it must
  // match the golden file exactly.
  const size_t check = golden.size() - 276;
  // The check block deciphers to 8 bytes and their complement.
  RC5 rc5;
  ASSERT_TRUE(rc5.SetKey(kGoldenKey));
  uint8_t block[16];
  ASSERT_EQ(rc5.Decrypt(written.data() + check, 16, block), 16u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(uint8_t(~block[i]), block[8 + i]);
  // The random block is checked by its complement rule above and then zeroed in both copies, so
  // that the final comparison covers every other byte.
  std::fill(written.begin() + check, written.begin() + check + 16, 0);
  std::fill(golden.begin() + check, golden.begin() + check + 16, 0);
  EXPECT_EQ(written, golden);
}

TEST(AVIEncCipher, WriterReproducesTheGoldenRecordingsThroughAFile) {
  fixtures::TempDir dir;
  DiskFileIO file;
  AVIEnc enc(&file);
  WriteGoldenRecording(enc, dir.File("plain.avi"), false);
  EXPECT_EQ(ReadWhole(dir.File("plain.avi")), GoldenBytes("plain.avi"));
  // The same writer and file object are used again, so this also shows that a plain recording
  // leaves nothing behind that would alter an enciphered one.
  WriteGoldenRecording(enc, dir.File("enc.avi"));
  ExpectGoldenBytes(ReadWhole(dir.File("enc.avi")));
}

}  // namespace
