/*
 * Builds a card image in a temporary directory, mounts it as drive D and reads its recordings
 * through PZCardAVICodec. Build has to run first: it fills the image, the slot layout and one info
 * record per recording, and the tests compare what the codec returns with those records. The
 * recording at position i of the list lies in slot i and opens under the name PICT plus i + 1 in
 * four digits. Tests that need damaged bytes write them into the image after Build and before the
 * codec opens the recording.
 */
#include "storage/recorder/PZCardAVICodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "fixtures/Bytes.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/Trace.h"
#include "storage/recorder/PZAviHeader.h"
#include "storage/CardFileSystemSession.h"
#include "storage/card/QDiskSystem.h"
#include "storage/recorder/RecorderData.h"

namespace {

struct Buffer {
  PZCodecInstance* codec;
  uint8_t* data = nullptr;
  ~Buffer() {
    if (data) std::free(data);
  }
};

// One card holding the given recordings, opened as the player would open it.
class CardCodecTest : public ::testing::Test {
 protected:
  // Afterwards infos[i] describes recordings[i], and layout gives the address of each slot. The
  // image has to be registered through cards before Init, which then finds it as the card.
  void Build(const std::vector<fixtures::CardRecordingSpec>& recordings) {
    fixtures::CardImageSpec spec;
    spec.recordings = recordings;
    infos.clear();
    layout = fixtures::BuildCardImage(image, spec, &infos);
    cards = std::make_unique<fixtures::ScopedCardImages>(std::vector<std::string>{image});
    ASSERT_EQ(fs.Init('D', 1), 0);
  }
  // Runs even after a failed ASSERT in the test body, and while the image registration and the
  // temporary directory still exist.
  void TearDown() override { fs.Uninit(); }

  // The checks are EXPECTs because a function that returns a value cannot use ASSERT. With no
  // header, or one that does not parse, the caller gets a default PZAviHeader, so its own
  // comparisons fail instead of reading a null pointer.
  PZAviHeader Header(PZCardAVICodec& codec) {
    uint32_t size = 0;
    uint8_t* h = codec.ReadHeaderData(&size);
    EXPECT_EQ(size, kPZAviHeaderSize);
    auto parsed = h ? PZAviHeader::Parse(h, size) : std::nullopt;
    codec.FreeData(h);
    return parsed.value_or(PZAviHeader{});
  }

  // The order of these members matters: image is named through dir, and fs refers into session.
  // Destruction runs backwards, so the session goes before the image registration, and the
  // directory goes last.
  fixtures::TempDir dir;
  std::string image = dir.File("card.img");
  std::unique_ptr<fixtures::ScopedCardImages> cards;
  fixtures::CardLayout layout;
  std::vector<fixtures::CardRecordingInfo> infos;
  CardFileSystemSession session;
  QDiskSystem& fs = session.fs;
};

// The small base recording, 5 fps for 2 seconds, so 10 frames. It is returned by value, and each
// test changes its own copy.
fixtures::CardRecordingSpec Recording() {
  fixtures::CardRecordingSpec r;
  r.width = 320;
  r.height = 240;
  r.fps = 5;
  r.seconds = 2;
  return r;
}

// Frames large enough to pass 1 MiB, and enough of them that the index outgrows two sectors.
void LongIndex(fixtures::CardRecordingSpec& r) {
  // 60 frames and 6 audio chunks make 66 index entries of 16 bytes, 1056 bytes, which is more than
  // two sectors of 512 bytes hold.
  r.width = 1280;
  r.height = 480;
  r.fps = 10;
  r.seconds = 6;
}

}  // namespace

TEST_F(CardCodecTest, HeaderFromTheFixedPlaces) {
  fixtures::CardRecordingSpec a = Recording(), b = Recording();
  a.width = 1280;
  a.height = 480;
  a.fps = 10;
  a.seconds = 3;  // enough frames of this size to pass 1 MiB
  a.date = {26, 12, 24, 18, 5, 59};
  a.group = 7;
  // The second recording differs in the two values checked for it below: without qiff the flags
  // are 0, and its own owner id replaces the default that the first one keeps.
  b.qiff = false;
  b.ownerId = 0x1234;
  Build({a, b});

  PZCardAVICodec codec;
  ASSERT_EQ(codec.Open("PICT0001", false), 0);
  const PZAviHeader h = Header(codec);
  EXPECT_EQ(std::string(h.version, 4), "0500");
  EXPECT_EQ(h.kind, 4);
  EXPECT_EQ(h.width, 1280);
  EXPECT_EQ(h.height, 480);
  EXPECT_EQ(h.resolution, 5);
  EXPECT_EQ(h.fps, 10);
  EXPECT_EQ(std::vector<uint8_t>(h.date, h.date + 6), (std::vector<uint8_t>{26, 12, 24, 18, 5, 59}));
  EXPECT_EQ(h.group, 7);
  EXPECT_EQ(h.totalFrames, 30u);
  EXPECT_EQ(h.noFrames, 0);
  EXPECT_EQ(h.ownerId, 0x4B52u);
  EXPECT_EQ(h.flags, kPZAviHeaderQiffFlag);
  // The shift drops the part below a whole MiB after 0x10200 is added to the end of the last index
  // entry. An end of 0x2F0000 gives 0x300200 and so 3, where the end alone would give 2.
  EXPECT_EQ(h.sizeMiB, (infos[0].lastEntryEnd + 0x10200) >> 20);
  EXPECT_GT(h.sizeMiB, 0) << infos[0].lastEntryEnd;
  EXPECT_EQ(h.index, 0);
  EXPECT_EQ(h.lock, 0);
  codec.Close();

  // The same codec object is used again after Close, now with the other open mode; nothing of the
  // first recording may remain in the header.
  ASSERT_EQ(codec.Open("PICT0002", true), 0);
  const PZAviHeader g = Header(codec);
  EXPECT_EQ(g.flags, 0u);
  EXPECT_EQ(g.ownerId, 0x1234u);
  EXPECT_EQ(g.resolution, 0);  // 320 x 240 is no recorder size
}

// Each case damages one thing in a good recording and states which of two results survives: the
// frame count or the size in MiB. They fail independently, since a rejected frame count can still
// come with a size and the other way round.
TEST_F(CardCodecTest, HeaderDamageTest) {
  struct Case {
    const char* what;
    std::function<void(fixtures::CardRecordingSpec&)> change;
    uint32_t frames;  // total frames in the built header
    bool sized;       // the size in MiB was computed
  };
  // Entries 2 and 3 are the probes: the count is dropped when both mismatch, but one good probe is
  // enough, and damage to 1 and 4 goes unnoticed. The limit on the entries is exact: 12 + 18 = 30
  // is three times 10 frames and yields no size, while 12 + 17 = 29 still does.
  const Case cases[] = {
      {"sound index", [](fixtures::CardRecordingSpec&) {}, 10, true},
      {"no idx1 behind the movie list", [](fixtures::CardRecordingSpec& r) { r.index = false; }, 0, false},
      {"entries 2 and 3 do not match", [](fixtures::CardRecordingSpec& r) { r.damagedChunks = {2, 3}; }, 0, true},
      {"only entry 2 does not match", [](fixtures::CardRecordingSpec& r) { r.damagedChunks = {2}; }, 10, true},
      {"entries 1 and 4 do not match", [](fixtures::CardRecordingSpec& r) { r.damagedChunks = {1, 4}; }, 10, true},
      {"three times as many entries as frames", [](fixtures::CardRecordingSpec& r) { r.extraIndexEntries = 18; }, 10, false},
      {"just under three times", [](fixtures::CardRecordingSpec& r) { r.extraIndexEntries = 17; }, 10, true},
      {"main header says 0 frames", [](fixtures::CardRecordingSpec& r) { r.totalFramesZero = true; }, 0, false},
      // 66 entries: the last one, which gives the size, lies behind the two sectors that the read of
      // the index header brings
      {"an index of three sectors", LongIndex, 60, true},
      {"an index of three sectors, entries 2 and 3 do not match",
       [](fixtures::CardRecordingSpec& r) {
         LongIndex(r);
         // The size comes from the last entry, not from the probes, so it is still expected
         // although the frame count is rejected.
         r.damagedChunks = {2, 3};
       },
       0, true},
  };
  // All cases share one card, so the position of a case is also its slot, its place in infos and,
  // plus one, the number in its file name.
  std::vector<fixtures::CardRecordingSpec> recordings;
  for (const Case& c : cases) {
    fixtures::CardRecordingSpec r = Recording();  // 10 frames and 2 audio chunks: 12 entries
    c.change(r);
    recordings.push_back(r);
  }
  Build(recordings);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    PZCardAVICodec codec;
    char name[16];
    std::snprintf(name, sizeof name, "PICT%04zu", i + 1);
    ASSERT_EQ(codec.Open(name, false), 0);
    const PZAviHeader h = Header(codec);
    EXPECT_EQ(h.totalFrames, cases[i].frames);
    // noFrames is the flag for a missing count: 1 exactly when totalFrames is 0.
    EXPECT_EQ(h.noFrames, cases[i].frames == 0 ? 1 : 0);
    EXPECT_EQ(h.sizeMiB, cases[i].sized ? (infos[i].lastEntryEnd + 0x10200) >> 20 : 0u);
  }
  EXPECT_GT((infos[std::size(cases) - 1].lastEntryEnd + 0x10200) >> 20, 0u);  // a size of 0 would prove nothing
}

TEST_F(CardCodecTest, HeaderOfAMovieSizeOutsideTheSlot) {
  Build({Recording(), Recording()});
  // Adding only 0x10 to this size wraps a 32-bit sum to 0, so the place of the index would seem to
  // lie in front of the movie list.
  fixtures::WriteAt(image, layout.SlotAddr(0) + kCardMoviSizeAt, fixtures::Bytes().U32(0xFFFFFFF0).Data());
  // This one does not wrap, but it ends 0x200 bytes below 0x8000000 even before the start of the
  // movie list is added, so the index would lie outside the slot.
  fixtures::WriteAt(image, layout.SlotAddr(1) + kCardMoviSizeAt, fixtures::Bytes().U32(0x7FFFE00).Data());
  for (const char* name : {"PICT0001", "PICT0002"}) {
    SCOPED_TRACE(name);
    PZCardAVICodec codec;
    // Opening still succeeds; the bad size shows only in the header, as a missing frame count.
    ASSERT_EQ(codec.Open(name, false), 0);
    const PZAviHeader h = Header(codec);
    EXPECT_EQ(h.totalFrames, 0u);
    EXPECT_EQ(h.noFrames, 1);
  }
}

// Two recordings go through the same checks, one with its blocks at the default addresses and one
// with a table that moves all three.
TEST_F(CardCodecTest, BlocksAtDefaultAndTableAddresses) {
  fixtures::CardRecordingSpec atDefaults = Recording(), atTable = Recording();
  atTable.blockTable = {0x7F00000, 0x7F10000, 0x7F20000};  // IQ, G-sensor, GPS
  atTable.gpsFixes = 3;
  Build({atDefaults, atTable});
  for (int slot = 0; slot < 2; ++slot) {
    SCOPED_TRACE(slot);
    PZCardAVICodec codec;
    ASSERT_EQ(codec.Open(slot == 0 ? "PICT0001" : "PICT0002", false), 0);
    uint32_t size = 0;
    uint8_t* gps = codec.ReadGPSData(&size);
    EXPECT_EQ(size, infos[slot].gpsBytes);
    ASSERT_NE(gps, nullptr);
    // Fixes are one second apart, which is 5 frames here. Three fixes take 96 bytes, and the last
    // one, at byte 64, carries frame 10.
    EXPECT_EQ(GpsRawRecord::Parse(gps + (size / 32 - 1) * 32).frame, (size / 32 - 1) * 5);
    codec.FreeData(gps);

    uint8_t gsHeader[7];
    uint8_t* gs = codec.ReadGSensorData(&size, gsHeader);
    EXPECT_EQ(size, infos[slot].gsensorBytes);
    // The seven header bytes are the data size in four bytes, then three single values.
    EXPECT_EQ(fixtures::ReadU32(std::vector<uint8_t>(gsHeader, gsHeader + 7), 0), size);
    EXPECT_EQ(std::vector<uint8_t>(gsHeader + 4, gsHeader + 7), (std::vector<uint8_t>{3, 4, 5}));
    codec.FreeData(gs);

    uint8_t iqHeader[12];
    uint8_t* iq = codec.ReadIQData(&size, iqHeader);
    EXPECT_EQ(size, infos[slot].iqBytes);
    EXPECT_EQ(std::vector<uint8_t>(iqHeader, iqHeader + 12), infos[slot].iqHeader);
    ASSERT_NE(iq, nullptr);
    // On the card the image-quality records lie kIQCardRecordStep apart, which is more than the 22
    // bytes a record fills, so the second one has to be found by the step.
    EXPECT_EQ(pack_iq_info2::Parse(iq + kIQCardRecordStep).video_idx, 1);
    codec.FreeData(iq);
  }
  // the table's blocks are really elsewhere: the default places of slot 1 are empty
  EXPECT_EQ(fixtures::ReadAt(image, layout.SlotAddr(1) + AVI_GPS_BLOCK_ADDR, 4), std::vector<uint8_t>(4, 0));
}

TEST_F(CardCodecTest, ReadBlockAppendsWithTimeOffset) {
  fixtures::CardRecordingSpec r = Recording();
  r.gsensorSamples = 2;  // a G-sensor block of 16 bytes
  Build({r});
  PZCardAVICodec codec;
  ASSERT_EQ(codec.Open("PICT0001", false), 0);
  // ReadBlock takes the address of the pointer because it may have to move the block while
  // enlarging it. The memory therefore comes from malloc, and the pointer must be read again after
  // the call.
  auto* buffer = static_cast<uint8_t*>(std::malloc(5));
  std::memset(buffer, 0xEE, 5);
  const uint32_t count = codec.ReadBlock(&buffer, 5, kBlockGSensor, 300);
  // The result is the new total, not the number of bytes added: 5 old ones plus two samples of 8.
  EXPECT_EQ(count, 5u + 16u);
  std::vector<uint8_t> bytes(buffer, buffer + count);
  // The last of the old bytes, which shows that the block was appended behind them and not written
  // over them.
  EXPECT_EQ(bytes[4], 0xEE);
  EXPECT_EQ(fixtures::ReadU16(bytes, 5), 300);      // sample 0, frame 0
  EXPECT_EQ(fixtures::ReadU16(bytes, 5 + 8), 301);  // sample 1, frame 1
  EXPECT_EQ(fixtures::ReadU16(bytes, 5 + 2), 0);    // x is not a time stamp
  // the image-quality records keep their frame numbers big-endian, shifted ones too
  uint8_t* iq = nullptr;
  // A null buffer with a count of 0 is a valid start; ReadBlock then provides the memory itself.
  const uint32_t iqCount = codec.ReadBlock(&iq, 0, kBlockIQ, 300);
  ASSERT_EQ(iqCount, infos[0].iqBytes);
  const auto records = ParseIQRecords(iq, iqCount, kIQCardRecordStep);
  ASSERT_EQ(records.size(), 10u);
  for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].video_idx, 300 + i) << i;
  codec.FreeData(iq);
  // an unknown type, and no buffer pointer at all, leave the count
  EXPECT_EQ(codec.ReadBlock(&buffer, count, 'x', 0), count);
  EXPECT_EQ(codec.ReadBlock(nullptr, count, kBlockGps, 0), count);
  std::free(buffer);
}

TEST_F(CardCodecTest, BadBlocksAddNothing) {
  Build({Recording(), Recording(), Recording()});
  // Writes at an offset within a slot, so that each bad value lands in one recording only.
  const auto put = [&](int slot, uint32_t at, const std::vector<uint8_t>& bytes) {
    fixtures::WriteAt(image, layout.SlotAddr(slot) + at, bytes);
  };
  put(0, AVI_GPS_BLOCK_ADDR, {'P', 'Z', 'G', 'S'});                              // another block's magic
  put(1, AVI_GPS_BLOCK_ADDR + 4, fixtures::Bytes().U32(0).Data());               // size 0
  // From the default GPS address 0x7FF8000, a size of 0x8000 reaches 0x8000000 before the magic
  // and the size field are counted.
  put(2, AVI_GPS_BLOCK_ADDR + 4, fixtures::Bytes().U32(0x8000).Data());          // runs out of the slot
  // Added to 0x7FF0000 in 32 bits this size wraps to 0x7FEFFF8, which looks like a place inside
  // the slot; the range check must not be fooled by that.
  put(2, AVI_GSENSOR_BLOCK_ADDR + 4, fixtures::Bytes().U32(0xFFFFFFF8).Data());  // far out of it
  for (int slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(slot);
    PZCardAVICodec codec;
    char name[16];
    std::snprintf(name, sizeof name, "PICT%04d", slot + 1);
    ASSERT_EQ(codec.Open(name, false), 0);
    // Starts at 7 so that the check for 0 proves the codec cleared it.
    uint32_t size = 7;
    EXPECT_EQ(codec.ReadGPSData(&size), nullptr);
    EXPECT_EQ(size, 0u);
    if (slot == 2) {
      // Filled with ones for the same reason: on failure the caller's header must come back
      // zeroed, not untouched.
      uint8_t header[7] = {1, 1, 1, 1, 1, 1, 1};
      EXPECT_EQ(codec.ReadGSensorData(&size, header), nullptr);
      EXPECT_EQ(std::vector<uint8_t>(header, header + 7), std::vector<uint8_t>(7, 0));
    }
  }
}

TEST_F(CardCodecTest, ClosedReaderGivesNothing) {
  Build({Recording()});
  PZCardAVICodec codec;
  uint32_t size = 9;
  EXPECT_EQ(codec.ReadHeaderData(&size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(codec.ReadGPSData(&size), nullptr);
  // Without an open recording the count passed in comes back unchanged, so a caller that adds up
  // blocks loses nothing.
  EXPECT_EQ(codec.ReadBlock(nullptr, 3, kBlockGps, 0), 3u);
  uint8_t *index = nullptr, *data = nullptr;
  uint32_t indexSize = 0, dataSize = 0;
  EXPECT_EQ(codec.ReadUserData(&index, &indexSize, &data, &dataSize), -1);  // needs an open reader
  EXPECT_EQ(index, nullptr);
  // A name that is missing on the card gives 1, unlike the -1 of a read on a closed codec.
  EXPECT_EQ(codec.Open("PICT0009", false), 1);  // not on this card
}

TEST_F(CardCodecTest, UserDataBehindTheAudioChunks) {
  fixtures::CardRecordingSpec with = Recording();
  with.userData = true;
  with.seconds = 3;
  Build({with, Recording()});
  PZCardAVICodec codec;
  ASSERT_EQ(codec.Open("PICT0001", true), 0);
  uint8_t *index = nullptr, *data = nullptr;
  uint32_t indexSize = 0, dataSize = 0;
  ASSERT_EQ(codec.ReadUserData(&index, &indexSize, &data, &dataSize), 0);
  // One descriptor of 12 bytes for each of the 3 seconds. The check is fatal because the loop
  // reads all three from the buffer.
  ASSERT_EQ(indexSize, 3u * 12);
  const std::vector<uint8_t> descriptors(index, index + indexSize), payloads(data, data + dataSize);
  uint32_t offset = 0;
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(fixtures::ReadU32(descriptors, 12 * i), i);
    // A descriptor holds its number, the offset of its payload and the length. The offsets have to
    // equal the running sum of the lengths, so the payloads lie one behind the other without gaps.
    EXPECT_EQ(fixtures::ReadU32(descriptors, 12 * i + 4), offset);
    const uint32_t length = fixtures::ReadU32(descriptors, 12 * i + 8);
    EXPECT_EQ(std::vector<uint8_t>(payloads.begin() + offset, payloads.begin() + offset + length), infos[0].userBlocks[i]);
    offset += length;
  }
  EXPECT_EQ(dataSize, offset);
  codec.FreeData(index);
  codec.FreeData(data);
  codec.Close();

  ASSERT_EQ(codec.Open("PICT0002", true), 0);
  // No user data is a success with nothing to return. index and data still hold the freed pointers
  // of the first recording, so the null checks show that the call resets them.
  ASSERT_EQ(codec.ReadUserData(&index, &indexSize, &data, &dataSize), 0);
  EXPECT_EQ(index, nullptr);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(indexSize + dataSize, 0u);
  EXPECT_EQ(codec.ReadUserData(nullptr, &indexSize, &data, &dataSize), -1);
}

TEST_F(CardCodecTest, PlaysThroughTheCardWindow) {
  Build({Recording()});
  PZCardAVICodec codec;
  ASSERT_EQ(codec.Open("PICT0001", true), 0);
  EXPECT_EQ(codec.GetFrameCount(), 10u);
  EXPECT_EQ(codec.GetFps(), 5u);
  int frames = 0;
  MediaFrame* frame = nullptr;
  while (codec.ReadNextVideo(&frame)) ++frames;
  EXPECT_EQ(frames, 10);
  codec.FreeVideo(frame);
}
