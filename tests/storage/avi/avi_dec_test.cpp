/*
 * Drives AVIDec over recordings that AviBuilder makes, written to a temporary file and opened
 * through DiskFileIO; the last test reads one from a byte range on a card image instead. A frame's
 * first two bytes hold its number, so a test can tell which frame a read or a seek gave. Several
 * tests run the same recording with and without its idx1 index, because reading then goes by index
 * entry or from chunk to chunk. Damaged files are made by changing the builder's fields, its index
 * records or the finished bytes.
 */
#include "storage/avi/AVIDec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/AviBuilder.h"
#include "fixtures/Bytes.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/Trace.h"
#include "storage/fileio/DiskFileIO.h"
#include "storage/card/QDiskFileIO.h"
#include "storage/CardFileSystemSession.h"

using fixtures::AviBuilder;
using fixtures::FakeFrame;

namespace {

// 1,000,000 / 30 is cut to 33333 microseconds, so frame 30 lies at 999,990,000 ns, 10 microseconds
// before the audio packet stamped one second.
constexpr int64_t kPeriod30 = 33333 * 1000;  // ns per frame at 30 fps (whole microseconds)

// A decoder over an ordinary file written from a builder.
class Reader {
 public:
  // The outcome of Open is kept in opened rather than asserted, since some tests expect a refusal:
  // 0 is success, 1 a file that was not taken.
  explicit Reader(const AviBuilder& b, bool parse = true) : path(dir.File("rec.avi")) {
    b.Write(path);
    opened = dec.Open(path, parse);
  }
  // Writes the bytes as they are, for files that a test has patched or put together by hand.
  explicit Reader(const std::vector<uint8_t>& bytes) : path(dir.File("rec.avi")) {
    fixtures::CreateSparseImage(path, 0);
    fixtures::WriteAt(path, 0, bytes);
    opened = dec.Open(path, true);
  }

  // Frame numbers (or -1 for an empty frame) of everything ReadNextVideo delivers.
  std::vector<int> AllFrames() {
    std::vector<int> out;
    while (MediaFrame* f = dec.ReadVideoAlloc(0)) {
      out.push_back(f->size ? Le16(f->data) : -1);
      dec.FreeVideo(f);
      // Ends the loop after 10001 frames, should the decoder fail to report the end of a damaged
      // file.
      if (out.size() > 10000) break;
    }
    return out;
  }
  // Low byte first: 2C 01 reads as 300.
  static int Le16(const uint8_t* p) { return p[0] | p[1] << 8; }

  // The order of these members matters: path is made from dir, and dec is given the address of
  // file. Destruction runs backwards, so the decoder goes before its file, and the file before the
  // directory it lies in.
  fixtures::TempDir dir;
  std::string path;
  DiskFileIO file;
  AVIDec dec{&file};
  int opened = -1;
};

// Each second is 30 frames followed by one audio chunk at the default rate, so two seconds give 62
// index entries with the audio at 30 and 61. Tests that name an entry by its number rely on this
// layout.
AviBuilder Recorder(int seconds, uint32_t fps = 30) {
  AviBuilder b;
  b.rate = fps;
  b.Seconds(seconds, [](int n) { return FakeFrame(n); });
  return b;
}

}  // namespace

TEST(AviDecOpen, RefusedFiles) {
  struct Case {
    const char* what;
    std::function<void(AviBuilder&)> change;
    const char* trace;
  };
  const Case cases[] = {
      {"unknown magic", [](AviBuilder& b) { b.magic = "RIFX"; }, nullptr},
      {"RIFF WAVE", [](AviBuilder& b) { b.form = "WAVE"; }, nullptr},
      {"shifted magic without a cipher", [](AviBuilder& b) { b.magic = "g^[["; }, nullptr},
      {"zero rate", [](AviBuilder& b) { b.rate = 0; }, "frame rate 0 / 1 refused"},
      {"zero scale", [](AviBuilder& b) { b.scale = 0; }, "frame rate 30 / 0 refused"},
      {"frame rate below 1", [](AviBuilder& b) { b.rate = 1, b.scale = 2; }, "frame rate 1 / 2 refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AviBuilder b = Recorder(1);
    c.change(b);
    // Must be made before the Reader, whose constructor opens the file and so causes the trace
    // line.
    platform::TraceCapture capture;
    Reader r(b);
    EXPECT_EQ(r.opened, 1);
    // A refused open leaves nothing behind: the decoder and the file are both closed and the read
    // context is gone.
    EXPECT_FALSE(r.dec.IsOpen());
    EXPECT_FALSE(r.file.IsOpen());
    EXPECT_EQ(r.dec.GetReadCtx(), nullptr);
    if (c.trace) {
      EXPECT_TRUE(capture.Contains(c.trace));
    }
  }
}

TEST(AviDecOpen, MissingFileAndMissingMovie) {
  fixtures::TempDir dir;
  DiskFileIO file;
  AVIDec dec(&file);
  // A file that cannot be opened is reported on standard error, while a file without a movie list
  // is reported by a trace line; hence the two kinds of capture in this test.
  testing::internal::CaptureStderr();
  EXPECT_EQ(dec.Open(dir.File("none.avi"), true), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "open " + dir.File("none.avi") + ": No such file or directory\n");

  fixtures::Bytes b;  // headers only
  // The RIFF size of 16 covers the form type, the list's id, its size and its type, four bytes
  // each; the list's own size of 4 covers just "hdrl".
  b.Text("RIFF").U32(16).Text("AVI ").Text("LIST").U32(4).Text("hdrl");
  platform::TraceCapture capture;
  Reader r(b.Data());
  EXPECT_EQ(r.opened, 1);
  EXPECT_TRUE(capture.Contains("AVIDec::avi_open_read - no movi chunk"));
}

TEST(AviDecOpen, QiffIsAPlainAvi) {
  AviBuilder b = Recorder(1);
  b.magic = "QIFF";
  Reader r(b);
  ASSERT_EQ(r.opened, 0);
  EXPECT_EQ(r.dec.GetReadCtx()->magic, FourCC("QIFF"));
  EXPECT_EQ(r.AllFrames().size(), 30u);
}

// With parse false, Open still succeeds and keeps the magic and the file name, but no movie list
// is looked for. Close then drops the name along with the file.
TEST(AviDecOpen, WithoutParsingOnlyTheFirstBytes) {
  AviBuilder b = Recorder(1);
  b.magic = "QIFF";
  Reader r(b, false);
  ASSERT_EQ(r.opened, 0);
  EXPECT_EQ(r.dec.GetReadCtx()->magic, FourCC("QIFF"));
  EXPECT_EQ(r.dec.GetReadCtx()->movie.size(), 0u);
  EXPECT_EQ(r.dec.GetFileName(), r.path);
  r.dec.Close();
  EXPECT_FALSE(r.file.IsOpen());
  EXPECT_EQ(r.dec.GetFileName(), "");
}

TEST(AviDecFormats, VideoCodes) {
  struct Case {
    // Compared with case: "MJPG" is known, "mjpg" is not.
    std::string handler;
    uint16_t bits;
    uint32_t code;
    // For 320 pixels, 15 bits take two bytes each and make 640, 24 bits take three and make 960.
    // The compressed and unknown codes give 0.
    uint32_t bytesPerLine;
  };
  const Case cases[] = {
      {"MJPG", 24, kVideoMjpeg, 0}, {"H264", 24, kVideoH264, 0}, {"mjpg", 24, kVideoNone, 0},
      {"", 15, kVideoRgb15, 640},   {"", 24, kVideoRgb24, 960},  {"", 32, kVideoNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handler + std::to_string(c.bits));
    AviBuilder b = Recorder(1);
    b.videoHandler = c.handler;
    b.bitCount = c.bits;
    Reader r(b);
    ASSERT_EQ(r.opened, 0);
    const VideoFormat* v = r.dec.GetVideoFormat();
    EXPECT_EQ(v->code, c.code);
    EXPECT_EQ(v->width, 320u);
    EXPECT_EQ(v->height, 240u);
    EXPECT_EQ(v->bytesPerLine, c.bytesPerLine);
  }
}

// Frames of the uncompressed codes are not read: a frame made for one holds no stale heap bytes.
TEST(AviDecFormats, AFreshUncompressedFrameHoldsNoStaleBytes) {
  AviBuilder b = Recorder(1);
  b.videoHandler = "";
  b.bitCount = 24;
  b.width = 16;
  b.height = 16;
  Reader r(b);
  ASSERT_EQ(r.opened, 0);
  ASSERT_EQ(r.dec.GetVideoFormat()->code, kVideoRgb24);
  MediaFrame* f = r.dec.ReadVideoAlloc(0);
  ASSERT_NE(f, nullptr);
  // Without this check an empty frame would pass the next line, as zero bytes counted would equal
  // a size of zero.
  ASSERT_GT(f->size, 0u);
  EXPECT_EQ(std::count(f->data, f->data + f->size, 0), static_cast<std::ptrdiff_t>(f->size));
  r.dec.FreeVideo(f);
}

TEST(AviDecFormats, AudioCodes) {
  struct Case {
    uint16_t tag, channels, bits;
    uint32_t code;
  };
  // More than one channel counts as stereo, so six channels give kAudio16Stereo. With tag 17 the
  // code follows twice the stored width: 4 bits give an 8-bit code, 8 bits a 16-bit one, and 16
  // bits none.
  const Case cases[] = {
      {1, 1, 8, kAudio8Mono},   {1, 2, 8, kAudio8Stereo},   {1, 1, 16, kAudio16Mono}, {1, 6, 16, kAudio16Stereo},
      {2, 1, 16, kAudio16Mono}, {17, 1, 4, kAudio8Mono},    {17, 2, 4, kAudio8Stereo}, {17, 1, 8, kAudio16Mono},
      {17, 1, 16, kAudioNone},  {85, 1, 16, kAudioNone},    {1, 1, 12, kAudioNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tag) + "/" + std::to_string(c.channels) + "/" + std::to_string(c.bits));
    AviBuilder b = Recorder(1);
    b.formatTag = c.tag;
    b.channels = c.channels;
    b.bitsPerSample = c.bits;
    Reader r(b);
    ASSERT_EQ(r.opened, 0);
    const AudioFormat* a = r.dec.GetAudioFormat();
    // An unsupported format does not refuse the file: the audio format is null, while the stream
    // info below still holds the tag as it stood in the header.
    if (c.code == kAudioNone) {
      EXPECT_EQ(a, nullptr);
    } else {
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(a->code, c.code);
      EXPECT_EQ(a->sampleRate, 16000u);
    }
    EXPECT_EQ(r.dec.GetStreamInfo()->formatTag, c.tag);
  }
}

TEST(AviDecRead, RecorderFileThroughIndexAndSequentially) {
  for (bool indexed : {true, false}) {
    SCOPED_TRACE(indexed ? "idx1" : "no idx1");
    AviBuilder b = Recorder(3);
    b.index = indexed;
    Reader r(b);
    ASSERT_EQ(r.opened, 0);
    EXPECT_EQ(r.dec.GetFps(), 30u);
    EXPECT_EQ(r.dec.GetFrameCount(), 90u);
    EXPECT_EQ(r.dec.GetDuration(), kPeriod30);
    for (int n = 0; n < 90; ++n) {
      MediaFrame* f = r.dec.ReadVideoAlloc(0);
      ASSERT_NE(f, nullptr) << n;
      EXPECT_EQ(f->frameNumber, static_cast<uint32_t>(n));
      EXPECT_EQ(f->timestamp, n * kPeriod30);
      EXPECT_EQ(f->size, 100u);
      EXPECT_EQ(Reader::Le16(f->data), n);
      // For MJPEG the key mark is known from the index alone; read from chunk to chunk, the same
      // frames come without it.
      EXPECT_EQ(f->flags, indexed ? kFrameKey : 0u);
      EXPECT_EQ(f->format.code, kVideoMjpeg);
      r.dec.FreeVideo(f);
    }
    EXPECT_EQ(r.dec.ReadVideoAlloc(0), nullptr);
    // The read that returned null did not move the cursor: it stands at the frame count, one past
    // frame 89.
    EXPECT_EQ(r.dec.GetCurrentFrame(), 90u);
    EXPECT_EQ(r.dec.GetCurrentTime(), 90 * kPeriod30);
    // The audio is read after the video has come to its end, which works because the two streams
    // keep separate cursors.
    for (int k = 0; k < 3; ++k) {
      MediaPacket* p = r.dec.ReadAudioAlloc();
      ASSERT_NE(p, nullptr) << k;
      EXPECT_EQ(p->timestamp, k * 1'000'000'000ll);
      // 32000 bytes are 16000 samples of two bytes, one second of mono sound, so packet k starts
      // at k seconds.
      EXPECT_EQ(p->size, 32000u);
      EXPECT_EQ(p->data[0], static_cast<uint8_t>(k * 31));
      EXPECT_EQ(p->userBlockSize, 0u);
      EXPECT_EQ(p->format.code, kAudio16Mono);
      r.dec.FreeAudio(p);
    }
    EXPECT_EQ(r.dec.ReadAudioAlloc(), nullptr);
    EXPECT_EQ(r.dec.GetReadCtx()->audioBytes, 96000u);
  }
}

TEST(AviDecRead, SkipAndCallersBuffers) {
  Reader r(Recorder(2));
  ASSERT_EQ(r.opened, 0);
  std::vector<uint8_t> ring(4096);
  MediaFrame tmpl{};
  tmpl.data = ring.data();
  tmpl.capacity = static_cast<uint32_t>(ring.size());
  tmpl.listIndex = 7;
  // The skip counts frames passed over from the cursor: 4 from the start gives frame 4, and the
  // next read without a skip gives frame 5.
  MediaFrame* f = r.dec.ReadVideoInto(&tmpl, 4);
  ASSERT_EQ(f, &tmpl);
  EXPECT_EQ(f->frameNumber, 4u);
  EXPECT_EQ(Reader::Le16(ring.data()), 4);
  EXPECT_EQ(f->listIndex, 7u);  // the player's words are left alone
  // a frame that does not fit the caller's room is delivered empty, and the stream goes on
  tmpl.capacity = 50;
  f = r.dec.ReadVideoInto(&tmpl, 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->size, 0u);
  EXPECT_EQ(f->frameNumber, 5u);
  // No room at all is refused with null, unlike too little room, which gives an empty frame.
  tmpl.data = nullptr;
  EXPECT_EQ(r.dec.ReadVideoInto(&tmpl, 0), nullptr);
  EXPECT_EQ(r.dec.ReadVideoInto(nullptr, 0), nullptr);

  std::vector<uint8_t> audioRing(40000);
  MediaPacket pt{};
  pt.format = {1, 0};
  pt.data = audioRing.data();
  pt.capacity = 100;
  MediaPacket* p = r.dec.ReadAudioInto(&pt);
  ASSERT_EQ(p, &pt);
  EXPECT_EQ(p->size, 0u);  // 32000 bytes do not fit in 100
  EXPECT_EQ(p->format.code, 1u);
  pt.capacity = static_cast<uint32_t>(audioRing.size());
  // The packet that was too small still used up its chunk, so this is the second one and starts at
  // one second.
  p = r.dec.ReadAudioInto(&pt);
  EXPECT_EQ(p->size, 32000u);
  EXPECT_EQ(p->timestamp, 1'000'000'000);

  // a packet too small for the next chunk is grown by ReadAudio
  r.dec.SeekVideo(0, 0);
  MediaPacket* small = MakeMediaPacket({3, 16000}, 10);
  small->listIndex = 3;
  MediaPacket* grown = r.dec.ReadAudio(&small);
  ASSERT_NE(grown, nullptr);
  // ReadAudio takes the pointer's address because growing may put another packet in its place. The
  // caller's pointer follows, so the packet is freed once, through either name.
  EXPECT_EQ(grown, small);
  EXPECT_EQ(grown->size, 32000u);
  EXPECT_EQ(grown->listIndex, 3u);
  r.dec.FreeAudio(grown);
}

TEST(AviDecRead, OddChunkSizesHaveNoPadByte) {
  for (bool indexed : {true, false}) {
    SCOPED_TRACE(indexed);
    AviBuilder b;
    b.index = indexed;
    // The sizes run 101, 103 up to 111, and 333 and 7 are odd as well. A reader that passed over a
    // pad byte would start one byte too late in the next chunk header.
    for (int n = 0; n < 6; ++n) b.Video(FakeFrame(n, 101 + 2 * n));
    b.Audio(std::vector<uint8_t>(333, 9));
    b.Video(FakeFrame(6, 7));
    Reader r(b);
    ASSERT_EQ(r.opened, 0);
    EXPECT_EQ(r.AllFrames(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    MediaPacket* p = r.dec.ReadAudioAlloc();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->size, 333u);
    r.dec.FreeAudio(p);
  }
}

TEST(AviDecRead, NoDeclaredFramesGivesOneFrameAndNoAudio) {
  AviBuilder b = Recorder(2);
  b.totalFrames = 0;
  platform::TraceCapture capture;
  Reader r(b);
  ASSERT_EQ(r.opened, 0);
  // 60 frames and two audio chunks make the count of 62. The spelling is that of the trace text
  // and has to match it.
  EXPECT_TRUE(capture.Contains("AVIDec::avi_open_read - totoal frame == 0 index count 62 \n"));
  // The frame data are all there, but a declared count of zero limits reading to the first frame,
  // and the seeks below are refused.
  EXPECT_EQ(r.AllFrames(), std::vector<int>{0});
  EXPECT_EQ(r.dec.ReadAudioAlloc(), nullptr);
  EXPECT_EQ(r.dec.SeekVideo(5, 0), -1);
  EXPECT_EQ(r.dec.SeekVideoSync(5), -1);
}

TEST(AviDecRead, MissingIndexReadsSequentiallyAndCannotSeek) {
  AviBuilder b = Recorder(2);
  b.index = false;
  Reader r(b);
  ASSERT_EQ(r.opened, 0);
  MediaFrame* f = r.dec.ReadVideoAlloc(9);
  ASSERT_NE(f, nullptr);
  r.dec.FreeVideo(f);
  // Frame 30 exists, but without an index there is nothing to find it by. This failure rewinds the
  // cursor, unlike the one for a target past the end.
  EXPECT_EQ(r.dec.SeekVideo(30, 0), -1);
  EXPECT_EQ(r.dec.GetCurrentFrame(), 0u);  // back at the first frame
  EXPECT_EQ(r.AllFrames().front(), 0);
  EXPECT_EQ(r.dec.SeekVideo(60, 0), -1);  // past the end: nothing changes
  EXPECT_EQ(r.dec.GetCurrentFrame(), 60u);
}

TEST(AviDecRead, AvixPartsAndTrailingChunksAreNotRead) {
  AviBuilder b = Recorder(1);
  // Two frames in a second RIFF part and one chunk behind it; if the part were read, 32 frames
  // would come instead of 30.
  b.AvixPart({FakeFrame(100), FakeFrame(101)}).Trailing("gps1", std::vector<uint8_t>(64, 1));
  for (bool indexed : {true, false}) {
    b.index = indexed;
    Reader r(b);
    ASSERT_EQ(r.opened, 0);
    EXPECT_EQ(r.dec.GetReadCtx()->movie.size(), 1u);
    EXPECT_EQ(r.AllFrames().size(), 30u);
  }
}

TEST(AviDecRead, FirstFormAvix) {
  AviBuilder b = Recorder(1);
  // The form type of the first part is kept as found, and AVIX is accepted there just as "AVI "
  // is.
  b.form = "AVIX";
  Reader r(b);
  ASSERT_EQ(r.opened, 0);
  EXPECT_EQ(r.dec.GetReadCtx()->formType, FourCC("AVIX"));
}

TEST(AviDecRead, UnknownEmptyChunkEndsItsList) {
  AviBuilder b = Recorder(1);
  fixtures::Bytes extra;
  extra.Text("ABCD").U32(0);  // ends the header list: the stream lists behind it are not parsed
  b.extraHeaderChunks = extra.Data();
  platform::TraceCapture capture;
  Reader r(b);
  EXPECT_EQ(r.opened, 1);  // without its stream header the video has no rate
  EXPECT_TRUE(capture.Contains("frame rate 0 / 0 refused"));
  EXPECT_EQ(r.dec.GetReadCtx(), nullptr);
}

TEST(AviDecRead, DamagedIndexEntries) {
  struct Case {
    const char* what;
    std::function<void(std::vector<fixtures::AviIndexRecord>&)> damage;
    // An entry with a bad offset or size costs its own frame only: an empty frame (-1) keeps the
    // place, so later frames keep their numbers. An entry with an unknown id is no video at all,
    // and nine frames are left.
    std::vector<int> frames;
  };
  const Case cases[] = {
      {"entry 2 points beyond the movie data", [](auto& e) { e[2].offset = 0x7FFFFFF0; },
       {0, 1, -1, 3, 4, 5, 6, 7, 8, 9}},
      // in 32-bit arithmetic D + L - size wraps and the entry would pass; its data would be 4 GiB
      {"entry 3 with a size that wraps the range test", [](auto& e) { e[3].size = 0xFFFFFF00; },
       {0, 1, 2, -1, 4, 5, 6, 7, 8, 9}},
      {"entry 1 larger than the file", [](auto& e) { e[1].size = 0x100000; }, {0, -1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"entry 4 names another id", [](auto& e) { e[4].id = "01xx"; }, {0, 1, 2, 3, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AviBuilder b;
    for (int n = 0; n < 10; ++n) b.Video(FakeFrame(n));
    b.damageIndex = c.damage;
    Reader r(b);
    ASSERT_EQ(r.opened, 0);
    EXPECT_EQ(r.AllFrames(), c.frames);
  }
}

TEST(AviDecRead, AudioHeaderDisagreeingWithIndexGivesSilence) {
  AviBuilder b = Recorder(2);
  b.damageIndex = [](auto& e) { e[30].size = 1000; };  // the first audio chunk
  Reader r(b);
  ASSERT_EQ(r.opened, 0);
  MediaPacket* p = r.dec.ReadAudioAlloc();
  ASSERT_NE(p, nullptr);
  // The index says 1000 bytes where the chunk header says 32000. The packet takes the index's
  // size, and its data are zeros because the two disagree; the next packet keeps its place at one
  // second.
  EXPECT_EQ(p->size, 1000u);
  EXPECT_EQ(std::vector<uint8_t>(p->data, p->data + 1000), std::vector<uint8_t>(1000, 0));
  r.dec.FreeAudio(p);
  p = r.dec.ReadAudioAlloc();
  EXPECT_EQ(p->size, 32000u);
  EXPECT_EQ(p->timestamp, 1'000'000'000);
  r.dec.FreeAudio(p);
}

TEST(AviDecRead, OversizedIndexAndDeepNesting) {
  {
    AviBuilder b = Recorder(1);
    b.damageIndex = [](auto& e) { e.resize(e.size() * 1000); };  // idx1 far beyond the file
    auto bytes = b.Build();
    // Just getting through the open counts here; whether the file is taken is not checked.
    Reader r(bytes);
    (void)r;
  }
  {
    AviBuilder b = Recorder(1);
    auto bytes = b.Build();
    // an "idx1" whose size runs past the end of the file is not kept: the file reads sequentially
    const size_t idx = bytes.size() - 31 * 16 - 8;
    // 30 frames and one audio chunk are 31 entries of 16 bytes; with the 8-byte chunk header, idx1
    // starts 504 bytes before the end. The check stops the test if the builder's layout changes,
    // before a wrong field is patched.
    ASSERT_EQ(std::string(bytes.begin() + idx, bytes.begin() + idx + 4), "idx1");
    fixtures::Bytes patched;
    patched.Raw(bytes);
    patched.PatchU32(idx + 4, 0x7FFFFFF0);
    Reader r(patched.Data());
    ASSERT_EQ(r.opened, 0);
    EXPECT_FALSE(r.dec.GetReadCtx()->hasIndex);
    EXPECT_EQ(r.AllFrames().size(), 30u);
  }
  {
    // lists nested 100000 deep end the parse instead of the stack
    fixtures::Bytes b;
    const uint32_t depth = 100000;
    b.Text("RIFF").U32(4 + depth * 12).Text("AVI ");
    // Each list adds 12 bytes (id, size, type), and its size counts what follows its first 8. The
    // outermost thus holds 100000 * 12 - 8 bytes and the innermost 4, its own type.
    for (uint32_t i = 0; i < depth; ++i) b.Text("LIST").U32((depth - i) * 12 - 8).Text("deep");
    Reader r(b.Data());
    EXPECT_EQ(r.opened, 1);
  }
}

TEST(AviDecRead, Trailers) {
  struct Case {
    int64_t usr1Length;   // declared length, -1 for none
    bool audioBlock;      // the audio readers take it (1..498)
    bool chunkTrailer;    // ReadChunk takes it (<= 498)
  };
  // 1 and 498 are the ends of the range the audio readers take, with 0 and 499 just outside it.
  // ReadChunk differs at 0, where it takes the bare trailer header.
  const Case cases[] = {{-1, false, false}, {0, false, true}, {1, true, true}, {498, true, true}, {499, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.usr1Length);
    AviBuilder b;
    b.Video(FakeFrame(0));
    std::vector<uint8_t> payload(c.usr1Length > 0 ? c.usr1Length : 0, 0xAB);
    b.Audio(std::vector<uint8_t>(64, 5), c.usr1Length >= 0 ? fixtures::Usr1Trailer(payload, c.usr1Length) : std::vector<uint8_t>{});
    b.Video(FakeFrame(1));
    for (bool indexed : {true, false}) {
      b.index = indexed;
      Reader r(b);
      ASSERT_EQ(r.opened, 0);
      MediaPacket* p = r.dec.ReadAudioAlloc();
      ASSERT_NE(p, nullptr);
      if (c.audioBlock) {
        // The block includes the trailer's 12-byte header: the tag, the value 12 and the declared
        // length. A payload of 498 bytes makes a block of 510.
        ASSERT_EQ(p->userBlockSize, c.usr1Length + 12);
        // The block is no buffer of its own: it lies behind the 64 audio bytes inside the packet,
        // so it must not be used once the packet is freed.
        ASSERT_EQ(p->userBlock, p->data + 64);
        EXPECT_EQ(fixtures::ReadU32(std::vector<uint8_t>(p->userBlock, p->userBlock + 12), 4), 12u);
        EXPECT_EQ(fixtures::ReadU32(std::vector<uint8_t>(p->userBlock, p->userBlock + 12), 8), c.usr1Length);
        EXPECT_EQ(p->userBlock[12], 0xAB);
      } else {
        EXPECT_EQ(p->userBlockSize, 0u);
        EXPECT_EQ(p->userBlock, nullptr);
      }
      r.dec.FreeAudio(p);
      if (indexed) {
        EXPECT_EQ(r.AllFrames(), (std::vector<int>{0, 1}));  // the trailer is not a chunk
        AVIChunk* chunk = nullptr;
        // Entry 1 is the audio chunk between the two frames. ReadChunk goes by entry number, so it
        // is tried on the indexed file only; the null pointer makes it provide the chunk.
        ASSERT_EQ(r.dec.ReadChunk(&chunk, 1), chunk);
        EXPECT_EQ(chunk->id, kIdAudio);
        // The size does not count the trailer; whether one was taken shows only in the bytes
        // behind the data.
        EXPECT_EQ(chunk->size, 64u);
        EXPECT_EQ(std::memcmp(chunk->data + 64, "USR1", 4) == 0, c.chunkTrailer);
        r.dec.FreeChunk(chunk);
      }
    }
  }
  for (uint32_t logLength : {0u, 511u, 512u}) {
    SCOPED_TRACE(logLength);
    AviBuilder b;
    b.Video(FakeFrame(0), fixtures::RlogTrailer(std::vector<uint8_t>(logLength, 0x4C)));
    Reader r(b);
    ASSERT_EQ(r.opened, 0);
    AVIChunk* chunk = nullptr;
    ASSERT_NE(r.dec.ReadChunk(&chunk, 0), nullptr);
    const bool taken = std::memcmp(chunk->data + 100, "RLOG", 4) == 0;
    EXPECT_EQ(taken, logLength < 512);
    if (taken && logLength) {
      // The last log byte lies behind 100 frame bytes and a 12-byte header: at 622 for 511 bytes,
      // the longest log taken.
      EXPECT_EQ(chunk->data[100 + 12 + logLength - 1], 0x4C);
    }
    r.dec.FreeChunk(chunk);
  }
}

TEST(AviDecChunks, ReadChunkAndReadNextChunk) {
  AviBuilder b;
  b.Video(FakeFrame(0)).Chunk("JUNK", std::vector<uint8_t>(8, 0), false).Audio(std::vector<uint8_t>(10, 1));
  b.Video(FakeFrame(1), {}, 0, "00db").Video(FakeFrame(2));
  // The index starts with entries 0 to 3: the first frame, the audio, the "00db" frame and the
  // last frame; "JUNK" has none. The two records added here become entries 4 and 5.
  b.damageIndex = [](auto& e) {
    e.push_back(e[0]);
    e.back().offset = 0x7FFFFF00;  // fails the range test
    // Offsets count from the list type "movi": its 4 bytes, the first chunk's 8-byte header and
    // its 100 data bytes put "JUNK" at 112.
    e.push_back({"00dc", 0, 112, 8});  // points at the "JUNK" chunk: not a data chunk
  };
  for (bool indexed : {true, false}) {
    SCOPED_TRACE(indexed);
    b.index = indexed;
    Reader r(b);
    ASSERT_EQ(r.opened, 0);
    std::vector<std::pair<std::string, uint32_t>> got;
    AVIChunk* chunk = nullptr;
    while (r.dec.ReadNextChunk(&chunk)) {
      // The id holds its first letter in the top byte, so shifting by 24, 16, 8 and 0 gives the
      // letters in reading order.
      char id[5] = {static_cast<char>(chunk->id >> 24), static_cast<char>(chunk->id >> 16),
                    static_cast<char>(chunk->id >> 8), static_cast<char>(chunk->id), 0};
      got.emplace_back(id, chunk->size);
    }
    std::vector<std::pair<std::string, uint32_t>> expected{{"00dc", 100}, {"01wb", 10}, {"00db", 100}, {"00dc", 100}};
    // Entry 4 fails the range test but still comes back as an empty frame and moves the video
    // cursor, hence 4 frames against 3 below. Entry 5 is not delivered.
    if (indexed) expected.emplace_back("00dc", 0);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(r.dec.GetCurrentFrame(), indexed ? 4u : 3u);
    EXPECT_EQ(r.dec.GetReadCtx()->audioCount, 1u);
    if (indexed) {
      EXPECT_EQ(r.dec.ReadChunk(&chunk, 4), nullptr);  // fails the range test
      EXPECT_EQ(r.dec.ReadChunk(&chunk, 5), nullptr);  // not a data chunk
      EXPECT_EQ(r.dec.ReadChunk(&chunk, 6), nullptr);  // past the last entry
      ASSERT_EQ(r.dec.ReadChunk(&chunk, 2), chunk);
      EXPECT_EQ(chunk->id, kIdVideoDb);
      EXPECT_EQ(Reader::Le16(chunk->data), 1);
      EXPECT_EQ(r.dec.GetCurrentFrame(), 4u);  // no cursor moves
    }
    // One chunk serves all the calls above and is freed once, at the end.
    r.dec.FreeChunk(chunk);
  }
}

TEST(AviDecChunks, ChunkLargerThanTheFrameBuffer) {
  AviBuilder b;
  b.width = 4;
  b.height = 4;  // frames hold 48 bytes
  // The middle frame is larger than 48 bytes and comes back empty; the last one shows that exactly
  // 48 still fits.
  b.Video(FakeFrame(0, 40)).Video(FakeFrame(1, 60)).Video(FakeFrame(2, 48));
  Reader r(b);
  ASSERT_EQ(r.opened, 0);
  EXPECT_EQ(r.AllFrames(), (std::vector<int>{0, -1, 2}));
  AVIChunk* chunk = nullptr;
  // Where the frame reader gives an empty frame, ReadChunk fails, and the caller's pointer stays
  // null, so there is nothing to free.
  EXPECT_EQ(r.dec.ReadChunk(&chunk, 1), nullptr);
  EXPECT_EQ(chunk, nullptr);
}

TEST(AviDecRead, H264IdrScan) {
  struct Case {
    std::vector<uint8_t> data;
    bool idr;
  };
  // The low five bits behind a start code are the NAL unit type: 0x65 gives 5, an IDR slice, 0x41
  // gives 1, a non-IDR slice, and 0x67 gives 7, an SPS. The two bits above them are the reference
  // field, 3 in 0x65 and 0 in 0x05.
  const Case cases[] = {
      {{0, 0, 0, 1, 0x65, 0, 0}, true},                  // IDR, reference field 3
      {{0, 0, 0, 1, 0x25, 0, 0}, true},                  // reference field 1
      {{0, 0, 0, 1, 0x05, 0, 0, 0, 0, 1, 0x65, 0}, true},  // zero reference field passed over
      {{0, 0, 0, 1, 0x41, 0, 0, 0, 0, 1, 0x65, 0}, false},  // a non-IDR slice decides first
      {{0, 0, 0, 1, 0xE5, 0, 0, 0, 0, 1, 0x67, 0, 0, 0, 0, 1, 0x65, 0}, true},  // top bit, SPS passed over
      {{0, 0, 0, 1, 0x65}, false},                       // start code in the last 5 bytes
      {{0, 0, 1}, false},                                // under 5 bytes: no scan at all
      {{}, false},
  };
  for (const Case& c : cases) {
    AviBuilder b;
    b.videoHandler = "H264";
    // Each case passes the same 0x10, so only the frame's bytes can decide whether the key flag
    // comes back.
    b.Video(c.data, {}, 0x10);
    Reader r(b);
    ASSERT_EQ(r.opened, 0);
    MediaFrame* f = r.dec.ReadVideoAlloc(0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->flags, c.idr ? kFrameKey : 0u) << testing::PrintToString(c.data);
    r.dec.FreeVideo(f);
  }
}

// ---- seeking ----

namespace {

// Video frames with audio chunks behind the given frame numbers.
AviBuilder WithAudioBehind(int frames, const std::vector<int>& audioBehind) {
  AviBuilder b;
  for (int n = 0; n < frames; ++n) {
    b.Video(FakeFrame(n));
    for (int a : audioBehind) {
      // The audio bytes hold the number of the frame in front, which lets a seek test name the
      // chunk it expects next; the number fits the byte up to 255.
      if (a == n) b.Audio(std::vector<uint8_t>(16, static_cast<uint8_t>(n)));
    }
  }
  return b;
}

}  // namespace

TEST(AviDecSeek, Examples) {
  std::vector<int> everySecond;
  // Behind frames 29, 59 and so on to 299: one chunk after every 30 frames.
  for (int s = 29; s < 300; s += 30) everySecond.push_back(s);
  struct Case {
    const char* what;
    AviBuilder file;
    uint32_t target;
    // A sync seek settles on the frame right behind an audio chunk. For 75 the last chunk before
    // it follows frame 59, so it gives 60; a plain seek gives 75 itself.
    bool sync;
    int32_t frame;
    uint32_t audioCount;
    // Frames' worth of time put in front of the video so that it meets the audio, where each chunk
    // counts as 30 frames: 1 * 30 - 25 = 5, 3 * 30 - 71 = 19 and 5 * 30 - 30 = 120. It is 0 when
    // the video is not behind.
    uint32_t dummy;
    int firstAudio;  // the audio chunk the next ReadAudio gives, as the frame it follows
    std::vector<std::string> traces;
  };
  const Case cases[] = {
      {"sync to 75, audio behind every 30 frames", WithAudioBehind(300, everySecond), 75, true, 60, 2, 0, 89, {}},
      {"plain seek to 75", WithAudioBehind(300, everySecond), 75, false, 75, 2, 0, 89, {}},
      {"sync to 40, audio behind 24 and 54", WithAudioBehind(120, {24, 54}), 40, true, 25, 1, 5, 54,
       {"AVIDec::SeekVideo - Add dummy frames 5 \n"}},
      {"sync to 0", WithAudioBehind(300, everySecond), 0, true, 0, 0, 0, 29, {}},
      {"sync to 30", WithAudioBehind(300, everySecond), 30, true, 30, 1, 0, 59, {}},
      {"sync without audio looks 60 frames ahead", WithAudioBehind(200, {}), 10, true, 71, 3, 19, -1,
       {"AVIDec::SeekVideo - Add dummy frames 19 \n",
        "AVIDec::SeekVideo - audio data does not match video data, video frames 71, time 3 , audio count 0 \n",
        "AVIDec::SeekVideo - update audio from 0 to 3 \n"}},
      {"sync where audio runs ahead", WithAudioBehind(120, {0, 1, 2, 3, 29, 59, 89}), 45, true, 30, 5, 120, 59,
       {"AVIDec::SeekVideo - audio data does not match video data, video frames 30, time 1 , audio count 5 \n",
        "AVIDec::SeekVideo - Add dummy frames 120 again \n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reader r(c.file);
    ASSERT_EQ(r.opened, 0);
    r.AllFrames();  // seeking resets whatever reading did
    // Made after the opening and the full read, so the lines compared below come from the seek
    // alone.
    platform::TraceCapture capture;
    EXPECT_EQ(c.sync ? r.dec.SeekVideoSync(c.target) : r.dec.SeekVideo(c.target, 1), c.frame);
    AVIReadCtx* ctx = r.dec.GetReadCtx();
    EXPECT_EQ(ctx->audioCount, c.audioCount);
    EXPECT_EQ(ctx->dummyFrames, c.dummy);
    std::vector<std::string> lines = capture.Lines();
    if (c.traces.empty()) {
      EXPECT_TRUE(lines.empty()) << testing::PrintToString(lines);
    } else {
      EXPECT_EQ(lines, c.traces);
    }
    MediaFrame* f = r.dec.ReadVideoAlloc(0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Reader::Le16(f->data), c.frame);
    // For the sync to 40 this is (5 + 25) * 33333000 = 999,990,000 ns, next to the audio packet
    // stamped one second. Without the dummy frames the picture would be five frames early.
    EXPECT_EQ(f->timestamp, (static_cast<int64_t>(ctx->dummyFrames) + c.frame) * kPeriod30);
    r.dec.FreeVideo(f);
    MediaPacket* p = r.dec.ReadAudioAlloc();
    if (c.firstAudio < 0) {
      EXPECT_EQ(p, nullptr);
    } else {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->data[0], c.firstAudio);
      EXPECT_EQ(p->timestamp, static_cast<int64_t>(c.audioCount) * 1'000'000'000);
    }
    // In the case without audio p is null here, so FreeAudio has to accept null.
    r.dec.FreeAudio(p);
  }
}

TEST(AviDecSeek, Limits) {
  Reader r(WithAudioBehind(90, {29, 59, 89}));
  ASSERT_EQ(r.opened, 0);
  MediaFrame* f = r.dec.ReadVideoAlloc(10);
  r.dec.FreeVideo(f);
  EXPECT_EQ(r.dec.SeekVideo(90, 0), -1);  // at the frame count: nothing changes
  // The skip of 10 delivered frame 10 and left the cursor on 11.
  EXPECT_EQ(r.dec.GetCurrentFrame(), 11u);
  EXPECT_EQ(r.dec.SeekVideo(89, 0), 89);
  AviBuilder odd = WithAudioBehind(5, {});
  // The five frames take entries 0 to 4, so this chunk is entry 5, the number in the trace line. A
  // plain seek to 2 stops before it, while the sync seek to 4 looks beyond its target for audio
  // and meets it.
  odd.Chunk("xxxx", {1, 2, 3});
  platform::TraceCapture capture;
  Reader r2(odd);
  EXPECT_EQ(r2.dec.SeekVideo(2, 0), 2);
  EXPECT_TRUE(capture.Lines().empty());  // the target came before the odd entry
  EXPECT_EQ(r2.dec.SeekVideoSync(4), 0);  // without audio the first frame stays the candidate
  EXPECT_TRUE(capture.Contains("AVIDec::SeekVideo data error index 5 \n"));
}

// ---- the same recording through a card file ----

namespace {

// Serves a single file, laid over a byte range of device 0. OpenFile opens the device on the
// caller's file object and then narrows it to the range, so the decoder sees offsets from 0.
// Nothing is kept per open file, so CloseFile has nothing to do.
class OneCardFile : public CardFileSystemHook {
 public:
  OneCardFile(uint64_t base, uint32_t size) : base_(base), size_(size) {}
  int32_t OpenFile(const std::string& name, QDiskFileIO* file, char) override {
    // The name is tested first, so a wrong name does not open the device.
    if (name != "PICT0001" || !file->OpenDevice(0)) return -1;
    file->SetRange(base_, size_);
    return 0;
  }
  void CloseFile(QDiskFileIO*) override {}

 private:
  uint64_t base_;
  uint32_t size_;
};

}  // namespace

TEST(AviDecCardFile, ReadsARecordingWindowOnTheCard) {
  fixtures::TempDir dir;
  const std::string image = dir.File("card.img");
  fixtures::CreateSparseImage(image, 4 * fixtures::kGiB);
  fixtures::ScopedCardImages cards({image});
  AviBuilder b = Recorder(2);
  b.Video(FakeFrame(60, 777), fixtures::RlogTrailer({1, 2, 3}));
  const auto bytes = b.Build();
  // The start lies well inside the card, so a read that ignored the range would find the card's
  // first bytes instead of the RIFF header.
  const uint64_t base = 128 * fixtures::kMiB + 3 * 32768;
  fixtures::WriteAt(image, base, bytes);
  // Bytes that are not zero, so that a read running over the end of the range would not pass for
  // padding.
  fixtures::WriteAt(image, base + bytes.size(), std::vector<uint8_t>(4096, 0xEE));  // what follows on the card
  OneCardFile fs(base, static_cast<uint32_t>(bytes.size()));
  ScopedCardFileSystem standIn(&fs);
  {
    QDiskFileIO file;
    AVIDec dec(&file);
    ASSERT_EQ(dec.Open("PICT0001", true), 0);
    EXPECT_EQ(dec.GetFrameCount(), 61u);
    int n = 0;
    while (MediaFrame* f = dec.ReadVideoAlloc(0)) {
      EXPECT_EQ(Reader::Le16(f->data), n);
      EXPECT_EQ(f->size, n == 60 ? 777u : 100u);
      dec.FreeVideo(f);
      ++n;
    }
    EXPECT_EQ(n, 61);
    // The first audio chunk follows frame 29, so the seek goes back to 30. The next packet is then
    // the second one, with 1 * 31 in its bytes.
    EXPECT_EQ(dec.SeekVideoSync(45), 30);
    MediaPacket* p = dec.ReadAudioAlloc();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->timestamp, 1'000'000'000);
    EXPECT_EQ(p->data[0], 31);
    dec.FreeAudio(p);
    AVIChunk* chunk = nullptr;
    // Two seconds fill entries 0 to 61, so the added frame is 62; its log trailer lies behind 777
    // data bytes.
    ASSERT_NE(dec.ReadChunk(&chunk, 62), nullptr);
    EXPECT_EQ(std::memcmp(chunk->data + 777, "RLOG", 4), 0);
    dec.FreeChunk(chunk);
    dec.Close();
    EXPECT_FALSE(file.IsOpen());
  }
}
