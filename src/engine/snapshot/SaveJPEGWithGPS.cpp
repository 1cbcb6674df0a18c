#include "engine/snapshot/SaveJPEGWithGPS.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/queue/Frame.h"
#include "engine/snapshot/JpegSegments.h"
#include "engine/video/SaveJPEG.h"
#include "platform/LittleEndian.h"
#include "platform/Trace.h"

namespace {

// The fixed bytes up to the EXIF block's TIFF header.
constexpr uint8_t kJfifAndExifHead[kGpsTiffStart] = {
    0xFF, 0xD8,                                        // start of image
    0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00,  // APP0, length 16
    0x01, 0x02,                                        // version 1.2
    0x02,                                              // density units
    0x00, 0x00, 0x00, 0x00,                            // density 0 x 0
    0x00, 0x00,                                        // no thumbnail
    0xFF, 0xE1, 0x00, 0xB4,                            // APP1, length 180
    'E',  'x',  'i',  'f',  0x00, 0x00,
};

constexpr uint16_t kTiffMagic = 42;
constexpr uint32_t kIfd0Offset = 8;
constexpr uint32_t kGpsIfdOffset = 26;
constexpr uint32_t kLatitudeValues = 116;
constexpr uint32_t kLongitudeValues = 140;
constexpr uint32_t kSpeedValues = 164;
constexpr uint16_t kTagGpsIfd = 0x8825;

constexpr uint16_t kTypeByte = 1;
constexpr uint16_t kTypeAscii = 2;
constexpr uint16_t kTypeLong = 4;
constexpr uint16_t kTypeRational = 5;

constexpr uint32_t kSpeedDenominator = 10;

class TiffWriter {
 public:
  explicit TiffWriter(uint8_t* tiff) : tiff_(tiff) {}
  void U16(uint32_t at, uint16_t v) { platform::Put16(tiff_ + at, v); }
  void U32(uint32_t at, uint32_t v) { platform::Put32(tiff_ + at, v); }
  // One 12-byte IFD entry; value holds the value itself (up to four bytes) or its offset.
  void Entry(uint32_t at, uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    U16(at, tag);
    U16(at + 2, type);
    U32(at + 4, count);
    U32(at + 8, value);
  }
  void Rational(uint32_t at, uint32_t numerator, uint32_t denominator) {
    U32(at, numerator);
    U32(at + 4, denominator);
  }
  void Coordinate(uint32_t at, double value) {
    const DegMinSecValue dms = DegMinSec(value);
    Rational(at, dms.degrees, 1);
    Rational(at + 8, dms.minutes, 1);
    Rational(at + 16, dms.seconds, 1);
  }

 private:
  uint8_t* tiff_;
};

// An ASCII value of one letter and its terminating zero, as it lies inside the entry.
uint32_t Letter(char c) { return static_cast<uint8_t>(c); }

uint32_t VersionBytes() {
  const uint8_t version[4] = {2, 2, 0, 0};
  return platform::Le32(version);
}

}  // namespace

uint32_t CutToUnsigned(double value) {
  if (!(value > 0)) return 0;
  if (value >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(value);
}

namespace {

// A fix such as 16.1' is not exact in binary, and the differences below bring its error to the front:
// 6" comes out as 5.99999999997. Each cut lets a value this close under the next whole second (in its
// own unit) count as that second; a real fraction of a second is far larger and is still cut.
constexpr double kCutToleranceSeconds = 1e-6;

uint32_t CutAllowingForRounding(double value, double secondsPerUnit) {
  return CutToUnsigned(value + kCutToleranceSeconds / secondsPerUnit);
}

}  // namespace

DegMinSecValue DegMinSec(double value) {
  const double v = std::fabs(value);
  DegMinSecValue dms;
  dms.degrees = CutAllowingForRounding(v, 3600);
  dms.minutes = CutAllowingForRounding((v - dms.degrees) * 60, 60);
  dms.seconds = CutAllowingForRounding((v - dms.degrees - dms.minutes / 60.0) * 3600, 1);
  return dms;
}

std::array<uint8_t, kGpsHeaderBytes> GpsJpegHeader(double latitude, double longitude, double speedKmh) {
  std::array<uint8_t, kGpsHeaderBytes> header{};
  std::memcpy(header.data(), kJfifAndExifHead, sizeof kJfifAndExifHead);
  TiffWriter tiff(header.data() + kGpsTiffStart);
  tiff.U16(0, 'I' | 'I' << 8);
  tiff.U16(2, kTiffMagic);
  tiff.U32(4, kIfd0Offset);

  tiff.U16(kIfd0Offset, 1);
  tiff.Entry(kIfd0Offset + 2, kTagGpsIfd, kTypeLong, 1, kGpsIfdOffset);
  tiff.U32(kIfd0Offset + 14, 0);

  constexpr uint16_t kEntries = 7;
  tiff.U16(kGpsIfdOffset, kEntries);
  uint32_t at = kGpsIfdOffset + 2;
  auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    tiff.Entry(at, tag, type, count, value);
    at += 12;
  };
  entry(0x0000, kTypeByte, 4, VersionBytes());
  entry(0x0001, kTypeAscii, 2, Letter(latitude > 0 ? 'N' : 'S'));
  entry(0x0002, kTypeRational, 3, kLatitudeValues);
  entry(0x0003, kTypeAscii, 2, Letter(longitude > 0 ? 'E' : 'W'));
  entry(0x0004, kTypeRational, 3, kLongitudeValues);
  entry(0x000C, kTypeAscii, 2, Letter('K'));
  entry(0x000D, kTypeRational, 1, kSpeedValues);
  tiff.U32(at, 0);

  tiff.Coordinate(kLatitudeValues, latitude);
  tiff.Coordinate(kLongitudeValues, longitude);
  tiff.Rational(kSpeedValues, CutToUnsigned(speedKmh * kSpeedDenominator), kSpeedDenominator);

  const auto& dht = TypicalHuffmanSegment();
  std::memcpy(header.data() + kGpsDhtOffset, dht.data(), dht.size());
  return header;
}

int SaveJPEGWithGPS(const _frame_t* frame, const std::string& path) {
  if (!frame || !frame->fdata) return -1;
  // The frame's own SOI and application segments give way to the header; a frame too short to hold
  // them is refused rather than written with a wrapped size.
  const auto picture = JpegPictureOffset(frame->fdata, frame->fsize);
  if (!picture) {
    KRB_TRACE("SaveJPEGWithGPS: not a JPEG frame for %s\n", path.c_str());
    return -1;
  }
  const auto header = GpsJpegHeader(frame->latitude, frame->longitude, frame->speed);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    KRB_TRACE("Error creating file %s\n", path.c_str());
    return -1;
  }
  const size_t bodySize = frame->fsize - *picture;
  const bool written = std::fwrite(header.data(), 1, header.size(), f) == header.size() &&
                       std::fwrite(frame->fdata + *picture, 1, bodySize, f) == bodySize;
  if (!written) {
    std::fclose(f);
    KRB_TRACE("Error writing to file %s\n", path.c_str());
    return -1;
  }
  if (std::fclose(f) != 0) {
    KRB_TRACE("Error writing to file %s\n", path.c_str());
    return 1;
  }
  KRB_TRACE("Wrote file %s\n", path.c_str());
  return 0;
}
