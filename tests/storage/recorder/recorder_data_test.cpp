/*
 * Pins down the binary layouts of the recorder data: the AVI header in both forms, the GPS,
 * G-sensor and image-quality records, and the blocks that hold these records on the card. Inputs
 * are built byte by byte, so a field that moves, changes its width or its byte order is caught.
 * The numbers are little-endian except in the image-quality records, which are big-endian. The
 * last two tests cover how a block is recognised and how the frame stamps inside it are moved.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "fixtures/Bytes.h"
#include "storage/recorder/PZAviHeader.h"
#include "storage/recorder/RecorderData.h"

using fixtures::Bytes;

// The match is on exact pairs, and several pairs share a code, such as 1280 x 480 and 1440 x 240.
// Swapped sides, 704 x 480 and 1920 x 1088 all give 0, the code for an unknown size.
TEST(ResolutionCode, Table) {
  struct Case {
    uint32_t w, h;
    uint8_t code;
  };
  const Case cases[] = {
      {1920, 1080, 8}, {1280, 720, 1}, {1280, 480, 5}, {1440, 240, 5}, {640, 480, 2}, {640, 390, 6},
      {640, 360, 6},   {720, 480, 3},  {720, 240, 3},  {720, 576, 4},  {720, 288, 4}, {704, 480, 0},
      {480, 1280, 0},  {0, 0, 0},      {1920, 1088, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolutionCode(c.w, c.h), c.code) << c.w << "x" << c.h;
}

TEST(PZAviHeader, ByteLayoutOfBothForms) {
  Bytes b;
  b.Text("0500").U8(4).U16(1280).U16(480).Zeros(6).U8(5).U8(7).U8(30);
  // The total frame count ends at byte 36, which is where the older form stops; owner id and flags
  // lie behind it, and 28 zero bytes fill the header up to 72.
  b.U8(26).U8(3).U8(14).U8(9).U8(8).U8(7).U16(57).U8(0x08).U8(0).U16(0x33).Zeros(2).U32(1800);
  b.U32(0x4B52).U32(1).Zeros(28);
  ASSERT_EQ(b.Size(), kPZAviHeaderSize);
  auto h = PZAviHeader::Parse(b.Data().data(), b.Size());
  ASSERT_TRUE(h);
  EXPECT_EQ(h->kind, 4);
  EXPECT_EQ(h->width, 1280);
  EXPECT_EQ(h->height, 480);
  EXPECT_EQ(h->resolution, 5);
  EXPECT_EQ(h->index, 7);
  EXPECT_EQ(h->fps, 30);
  EXPECT_EQ(h->date[0], 26);
  EXPECT_EQ(h->date[5], 7);
  EXPECT_EQ(h->sizeMiB, 57);
  EXPECT_EQ(h->lock, 0x08);
  EXPECT_EQ(h->group, 0x33);
  EXPECT_EQ(h->totalFrames, 1800u);
  EXPECT_EQ(h->ownerId, 0x4B52u);
  EXPECT_EQ(h->flags, kPZAviHeaderQiffFlag);
  const auto again = h->Serialize();
  EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), b.Data());

  // the older form: 36 bytes, no owner id, no flags
  std::vector<uint8_t> old(b.Data().begin(), b.Data().begin() + kPZAviHeaderOldSize);
  std::memcpy(old.data(), "0400", 4);
  auto o = PZAviHeader::Parse(old.data(), old.size());
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->IsOldForm());
  EXPECT_EQ(o->totalFrames, 1800u);
  EXPECT_EQ(o->ownerId, 0u);
  EXPECT_EQ(o->flags, 0u);
  const auto oldOut = o->Serialize();
  // Serialize gives the 72-byte array for this form too, so only the first 36 bytes are compared
  // with the input; what follows starts with 0.
  EXPECT_EQ(std::vector<uint8_t>(oldOut.begin(), oldOut.begin() + 36), old);
  EXPECT_EQ(oldOut[36], 0);

  // refused: a "0500" header cut to 36 bytes, an unknown version, too short
  EXPECT_FALSE(PZAviHeader::Parse(b.Data().data(), kPZAviHeaderOldSize));
  std::vector<uint8_t> bad = b.Data();
  bad[1] = '6';
  EXPECT_FALSE(PZAviHeader::Parse(bad.data(), bad.size()));
  EXPECT_FALSE(PZAviHeader::Parse(old.data(), 35));
  EXPECT_FALSE(PZAviHeader::Parse(nullptr, 72));
}

TEST(RecorderRecords, GpsGSensorAndImageQualityLayouts) {
  Bytes g;
  // The fields are packed without gaps: the one-byte status puts the next 16-bit value at byte 3.
  // The 11 zero bytes at the end fill the record to 32.
  g.U16(12).Text("A").U16(4916).U16(1234).U8(4).Text("N").U16(824).U16(5678).U8(4).Text("E");
  g.U16(52).U8(3).U8(1).U16(271).Zeros(11);
  ASSERT_EQ(g.Size(), GpsRawRecord::kSize);
  const GpsRawRecord r = GpsRawRecord::Parse(g.Data().data());
  EXPECT_EQ(r.frame, 12);
  EXPECT_EQ(r.status, 'A');
  EXPECT_EQ(r.latWhole, 4916);
  EXPECT_EQ(r.latFraction, 1234);
  EXPECT_EQ(r.latDigits, 4);
  EXPECT_EQ(r.latHemisphere, 'N');
  EXPECT_EQ(r.lonWhole, 824);
  EXPECT_EQ(r.lonFraction, 5678);
  EXPECT_EQ(r.lonHemisphere, 'E');
  EXPECT_EQ(r.speedWhole, 52);
  EXPECT_EQ(r.speedFraction, 3);
  EXPECT_EQ(r.speedDigits, 1);
  EXPECT_EQ(r.course, 271);

  Bytes s;
  // The axes are signed 16-bit values: 0x8000 is the lowest, -32768, while the stamp in front of
  // them is read as it stands.
  s.U16(3).U16(static_cast<uint16_t>(-5)).U16(512).U16(0x8000);
  const GSENSOR_VALENTRY v = GSENSOR_VALENTRY::Parse(s.Data().data());
  EXPECT_EQ(v.time, 3);
  EXPECT_EQ(v.x, -5);
  EXPECT_EQ(v.y, 512);
  EXPECT_EQ(v.z, -32768);

  // image-quality fields are big-endian
  const uint8_t iq[22] = {0x01, 0x02, 0xFF, 0xFE, 0x00, 0x10, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00,
                          0x00, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00, 0x06, 0x07, 0x08};
  const pack_iq_info2 q = pack_iq_info2::Parse(iq);
  EXPECT_EQ(q.video_idx, 0x0102);
  EXPECT_EQ(q.IQEvRank, -2);
  EXPECT_EQ(q.IQGlobeGain, 0x10);
  // The two raw brightness fields take four bytes each: 00 01 00 02 gives 0x00010002. The fields
  // around them take two, apart from the single bytes at the end.
  EXPECT_EQ(q.IQRealRawY, 0x00010002u);
  EXPECT_EQ(q.IQNightVisionRealRawY, 3u);
  EXPECT_EQ(q.IQgR, 4);
  EXPECT_EQ(q.IQgG, 5);
  EXPECT_EQ(q.IQgB, 6);
  EXPECT_EQ(q.Reserve1, 7);
  EXPECT_EQ(q.Reserve2, 8);

  // whole records only
  std::vector<uint8_t> three(3 * 8 + 5);
  // 29 bytes hold three samples of 8, and the 5 left over are dropped. In the same way 31 bytes
  // are one short of a GPS record and give none.
  EXPECT_EQ(ParseGSensorRecords(three.data(), three.size()).size(), 3u);
  EXPECT_EQ(ParseGpsRecords(three.data(), 31).size(), 0u);
  std::vector<uint8_t> iqs(2 * 24);
  EXPECT_EQ(ParseIQRecords(iqs.data(), iqs.size(), kIQCardRecordStep).size(), 2u);
  // Without a step the records are taken as packed at 22 bytes, so 48 bytes give two with 4 left
  // over.
  EXPECT_EQ(ParseIQRecords(iqs.data(), iqs.size()).size(), 2u);  // 48 / 22
}

// The magic has to belong to the type asked for, in the right case, and the size must not be 0.
// Only these 8 bytes are passed in, so whether the data fits the slot is not decided here.
TEST(CardBlocks, MagicSizeAndTypes) {
  struct Case {
    const char* magic;
    uint32_t size;
    uint16_t type;
    bool ok;
  };
  const Case cases[] = {
      {"PZGI", 64, kBlockGps, true},     {"PZGS", 16, kBlockGSensor, true}, {"PZIQ", 48, kBlockIQ, true},
      {"PZGS", 16, kBlockGps, false},    {"PZGI", 0, kBlockGps, false},     {"pzgi", 64, kBlockGps, false},
      {"PZGI", 64, 'x', false},
  };
  for (const Case& c : cases) {
    Bytes b;
    b.Text(c.magic).U32(c.size);
    const auto size = CardBlockDataSize(b.Data().data(), b.Size(), c.type);
    EXPECT_EQ(size.has_value(), c.ok) << c.magic << " " << char(c.type);
    if (c.ok) {
      EXPECT_EQ(*size, c.size);
    }
  }
  EXPECT_EQ(CardBlockFor(kBlockIQ)->headerSize, 12u);
  // The three default places lie 0x8000 apart, image quality first, then G-sensor, then GPS, which
  // limits a block and its header to that length.
  EXPECT_EQ(CardBlockFor(kBlockGps)->defaultAddr, 0x7FF8000u);
  EXPECT_EQ(CardBlockFor(kBlockGSensor)->defaultAddr, 0x7FF0000u);
  EXPECT_EQ(CardBlockFor(kBlockIQ)->defaultAddr, 0x7FE8000u);
}

TEST(CardBlocks, TimeShift) {
  // two G-sensor samples, stamps 0 and 29: both move by 300
  Bytes s;
  s.U16(0).U16(1).U16(2).U16(3).U16(29).U16(4).U16(5).U16(6);
  // The stamps are changed in place, and only the first field of each 8-byte sample; the second
  // sample starts at byte 8, where 29 becomes 329.
  ShiftCardBlockTimes(s.Data().data(), s.Size(), kBlockGSensor, 300);
  EXPECT_EQ(fixtures::ReadU16(s.Data(), 0), 300);
  EXPECT_EQ(fixtures::ReadU16(s.Data(), 2), 1);
  EXPECT_EQ(fixtures::ReadU16(s.Data(), 8), 329);

  // image quality: 24-byte steps, big-endian stamps; the first record with stamp 0 after the first
  // ends the shift
  std::vector<uint8_t> iq(5 * 24, 0);
  // A stamp of 0 is normal in the first record but marks the end later on, so the 4 behind it must
  // stay. 0x1FF is there for the carry: adding 300 gives 811, 0x32B, which changes both bytes.
  const uint16_t stamps[] = {0, 1, 0x1FF, 0, 4};
  for (int i = 0; i < 5; ++i) {
    iq[i * 24] = static_cast<uint8_t>(stamps[i] >> 8);
    iq[i * 24 + 1] = static_cast<uint8_t>(stamps[i]);
  }
  ShiftCardBlockTimes(iq.data(), iq.size(), kBlockIQ, 300);
  const auto iqRecords = ParseIQRecords(iq.data(), iq.size(), kIQCardRecordStep);
  ASSERT_EQ(iqRecords.size(), 5u);
  EXPECT_EQ(iqRecords[0].video_idx, 300);
  EXPECT_EQ(iqRecords[1].video_idx, 301);
  EXPECT_EQ(iqRecords[2].video_idx, 0x1FF + 300);
  EXPECT_EQ(iqRecords[3].video_idx, 0);
  EXPECT_EQ(iqRecords[4].video_idx, 4);

  // GPS: 32-byte records; a partial record at the end is left alone
  std::vector<uint8_t> gps(32 + 10, 0);
  // The 10 bytes from here on are less than a record, so this 7 must not become 8.
  gps[32] = 7;
  ShiftCardBlockTimes(gps.data(), gps.size(), kBlockGps, 1);
  EXPECT_EQ(gps[0], 1);
  EXPECT_EQ(gps[32], 7);
}
