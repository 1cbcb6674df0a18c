// The recorder's side-data records as they are stored in card blocks, side-data chunks and GPS log
// files (byte-exact; little-endian except the image-quality record, whose fields are big-endian), and
// the side-data blocks of a card recording.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// One GPS record (32 bytes). A value is whole + fraction / 10^digits.
struct GpsRawRecord {
  static constexpr size_t kSize = 32;
  uint16_t frame = 0;       // 0: frame number within the recording
  char status = 'V';        // 2: 'A' ddmm and knots, 'C' ddmm and km/h, 'B' decimal degrees and km/h, 'V' no fix
  uint16_t latWhole = 0;    // 3
  uint16_t latFraction = 0; // 5
  uint8_t latDigits = 0;    // 7
  char latHemisphere = 0;   // 8: 'N' or 'S'
  uint16_t lonWhole = 0;    // 9
  uint16_t lonFraction = 0; // 11
  uint8_t lonDigits = 0;    // 13
  char lonHemisphere = 0;   // 14: 'E' or 'W'
  uint16_t speedWhole = 0;  // 15
  uint8_t speedFraction = 0;// 17
  uint8_t speedDigits = 0;  // 18
  uint16_t course = 0;      // 19: degrees
  // bytes 21-31 are not interpreted

  static GpsRawRecord Parse(const uint8_t* p);  // p holds kSize bytes
};

// One acceleration sample (8 bytes): raw values; the recording's gains scale them.
struct GSENSOR_VALENTRY {
  static constexpr size_t kSize = 8;
  int16_t time = 0;  // frame number
  int16_t x = 0, y = 0, z = 0;

  static GSENSOR_VALENTRY Parse(const uint8_t* p);
};

// The G-sensor header ("gsrh", 7 bytes): byte size of the samples and the three gains.
struct GSENSOR_INFO {
  static constexpr size_t kSize = 7;
  uint32_t byteSize = 0;
  uint8_t gain[3] = {};

  static GSENSOR_INFO Parse(const uint8_t* p);
};

// One image-quality record (22 bytes, multi-byte fields big-endian).
struct pack_iq_info2 {
  static constexpr size_t kSize = 22;
  uint16_t video_idx = 0;  // frame number
  int16_t IQEvRank = 0;
  uint16_t IQGlobeGain = 0;
  uint32_t IQRealRawY = 0;
  uint32_t IQNightVisionRealRawY = 0;
  uint16_t IQgR = 0, IQgG = 0, IQgB = 0;
  uint8_t Reserve1 = 0, Reserve2 = 0;

  static pack_iq_info2 Parse(const uint8_t* p);
};

constexpr size_t kIQHeaderSize = 12;  // "iqdh", and the header of a card's image-quality block
// A card's image-quality block holds one record every 24 bytes (the 22-byte record and 2 bytes of
// padding): the step in which the time stamps of the block are shifted.
constexpr size_t kIQCardRecordStep = 24;

// Side-data blocks of a card recording, at fixed places of its 128 MiB file unless the block table at
// offset 322 names other addresses.
enum CardBlockType : uint16_t { kBlockGps = 'g', kBlockGSensor = 'r', kBlockIQ = 'q' };

constexpr uint32_t AVI_IQ_BLOCK_ADDR = 0x7FE8000;
constexpr uint32_t AVI_GSENSOR_BLOCK_ADDR = 0x7FF0000;
constexpr uint32_t AVI_GPS_BLOCK_ADDR = 0x7FF8000;
constexpr uint32_t AVI_GSENSOR_XYZ_ADDR = 317;  // three gain bytes x, y, z

struct CardBlockLayout {
  const char* magic;     // "PZGI", "PZGS", "PZIQ"
  size_t headerSize;     // 8, or 12 for image quality
  size_t recordStep;     // record size, the step in which time stamps are shifted
  uint32_t defaultAddr;  // address when the block table holds 0
  int tableSlot;         // position of its address in the block table (IQ, G-sensor, GPS)
};

// The layout of a block type; none for any other type.
std::optional<CardBlockLayout> CardBlockFor(uint16_t type);

// The data size of a block whose first bytes are in p (at least 8): none when the magic is not the
// type's or the size is 0.
std::optional<uint32_t> CardBlockDataSize(const uint8_t* p, size_t n, uint16_t type);

// Adds offset to the u16 time stamp of every record of a block's data (big-endian in image-quality
// records, as all their fields; the card block rules: GPS and G-sensor records all, image-quality records up to the first after the first whose stamp is 0).
void ShiftCardBlockTimes(uint8_t* data, size_t size, uint16_t type, uint16_t offset);

// Whole records parsed from a buffer of side data; bytes behind the last whole record are left.
std::vector<GpsRawRecord> ParseGpsRecords(const uint8_t* data, size_t size);
std::vector<GSENSOR_VALENTRY> ParseGSensorRecords(const uint8_t* data, size_t size);
std::vector<pack_iq_info2> ParseIQRecords(const uint8_t* data, size_t size, size_t step = pack_iq_info2::kSize);
