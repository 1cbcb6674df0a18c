/*
 * Decodes stored side data into records and describes the three card block types. Fields are
 * picked by byte offset instead of copying a struct over the bytes, so padding and the host's byte
 * order do not matter. The size check and the time shift both take their layout from CardBlockFor,
 * so a type it does not know is refused by both. The list parsers call a record's Parse only where
 * a whole record remains, because Parse checks no length.
 */
#include "storage/recorder/RecorderData.h"
#include "platform/LittleEndian.h"

#include <cstring>

namespace {

using platform::Le16;
using platform::Le32;
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
// The first byte is widened before its shift: promoted to a signed int, 0x80 << 24 would not fit.
uint32_t Be32(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

}  // namespace

GpsRawRecord GpsRawRecord::Parse(const uint8_t* p) {
  GpsRawRecord r;
  r.frame = Le16(p);
  r.status = static_cast<char>(p[2]);
  r.latWhole = Le16(p + 3);
  r.latFraction = Le16(p + 5);
  r.latDigits = p[7];
  r.latHemisphere = static_cast<char>(p[8]);
  r.lonWhole = Le16(p + 9);
  r.lonFraction = Le16(p + 11);
  r.lonDigits = p[13];
  r.lonHemisphere = static_cast<char>(p[14]);
  r.speedWhole = Le16(p + 15);
  r.speedFraction = p[17];
  r.speedDigits = p[18];
  r.course = Le16(p + 19);
  return r;
}

GSENSOR_VALENTRY GSENSOR_VALENTRY::Parse(const uint8_t* p) {
  GSENSOR_VALENTRY s;
  // The cast brings back the sign: bytes F0 FF read as 0xFFF0, which becomes -16.
  s.time = static_cast<int16_t>(Le16(p));
  s.x = static_cast<int16_t>(Le16(p + 2));
  s.y = static_cast<int16_t>(Le16(p + 4));
  s.z = static_cast<int16_t>(Le16(p + 6));
  return s;
}

GSENSOR_INFO GSENSOR_INFO::Parse(const uint8_t* p) {
  GSENSOR_INFO h;
  h.byteSize = Le32(p);
  std::memcpy(h.gain, p + 4, 3);
  return h;
}

pack_iq_info2 pack_iq_info2::Parse(const uint8_t* p) {
  pack_iq_info2 r;
  r.video_idx = Be16(p);
  r.IQEvRank = static_cast<int16_t>(Be16(p + 2));
  r.IQGlobeGain = Be16(p + 4);
  r.IQRealRawY = Be32(p + 6);
  r.IQNightVisionRealRawY = Be32(p + 10);
  r.IQgR = Be16(p + 14);
  r.IQgG = Be16(p + 16);
  r.IQgB = Be16(p + 18);
  r.Reserve1 = p[20];
  r.Reserve2 = p[21];
  return r;
}

std::optional<CardBlockLayout> CardBlockFor(uint16_t type) {
  switch (type) {
    // The last value picks the u32 in the block table: slot 2 is bytes 8-11 of the table, file
    // offset 330.
    case kBlockGps: return CardBlockLayout{"PZGI", 8, GpsRawRecord::kSize, AVI_GPS_BLOCK_ADDR, 2};
    case kBlockGSensor: return CardBlockLayout{"PZGS", 8, GSENSOR_VALENTRY::kSize, AVI_GSENSOR_BLOCK_ADDR, 1};
    case kBlockIQ: return CardBlockLayout{"PZIQ", kIQHeaderSize, kIQCardRecordStep, AVI_IQ_BLOCK_ADDR, 0};
    default: return std::nullopt;
  }
}

std::optional<uint32_t> CardBlockDataSize(const uint8_t* p, size_t n, uint16_t type) {
  const auto layout = CardBlockFor(type);
  // Eight bytes cover the magic and the size field. The size is returned as stored, not compared
  // with n, so the caller must bound it before reading that much.
  if (!layout || !p || n < 8 || std::memcmp(p, layout->magic, 4) != 0) return std::nullopt;
  const uint32_t size = Le32(p + 4);
  if (size == 0) return std::nullopt;
  return size;
}

void ShiftCardBlockTimes(uint8_t* data, size_t size, uint16_t type, uint16_t offset) {
  const auto layout = CardBlockFor(type);
  if (!layout || !data || offset == 0) return;
  // A partial record at the end is left unshifted: 50 bytes in steps of 24 give 2 records and 2
  // untouched bytes.
  const size_t count = size / layout->recordStep;
  for (size_t i = 0; i < count; ++i) {
    uint8_t* p = data + i * layout->recordStep;
    // the image-quality record keeps its fields, the frame number too, big-endian
    const bool bigEndian = type == kBlockIQ;
    const uint16_t stamp = bigEndian ? Be16(p) : Le16(p);
    // The recorder leaves the tail of its image-quality block zero: a record after the first whose
    // stamp is 0 marks the end of what it wrote.
    if (type == kBlockIQ && i > 0 && stamp == 0) break;
    // The sum wraps at 65536: stamp 65530 with offset 10 becomes 4.
    const uint16_t shifted = static_cast<uint16_t>(stamp + offset);
    p[bigEndian ? 1 : 0] = shifted & 0xFF;
    p[bigEndian ? 0 : 1] = static_cast<uint8_t>(shifted >> 8);
  }
}

std::vector<GpsRawRecord> ParseGpsRecords(const uint8_t* data, size_t size) {
  std::vector<GpsRawRecord> out;
  for (size_t at = 0; data && at + GpsRawRecord::kSize <= size; at += GpsRawRecord::kSize)
    out.push_back(GpsRawRecord::Parse(data + at));
  return out;
}

std::vector<GSENSOR_VALENTRY> ParseGSensorRecords(const uint8_t* data, size_t size) {
  std::vector<GSENSOR_VALENTRY> out;
  for (size_t at = 0; data && at + GSENSOR_VALENTRY::kSize <= size; at += GSENSOR_VALENTRY::kSize)
    out.push_back(GSENSOR_VALENTRY::Parse(data + at));
  return out;
}

std::vector<pack_iq_info2> ParseIQRecords(const uint8_t* data, size_t size, size_t step) {
  std::vector<pack_iq_info2> out;
  // A step of 0 would keep the loop below on the same record for ever, and one under 22 would make
  // records overlap.
  if (step < pack_iq_info2::kSize) step = pack_iq_info2::kSize;
  // The bound uses the record size, not the step, so a last record without its padding still
  // counts: 46 bytes in steps of 24 give records at 0 and 24.
  for (size_t at = 0; data && at + pack_iq_info2::kSize <= size; at += step) out.push_back(pack_iq_info2::Parse(data + at));
  return out;
}
