// The frame file with GPS tags: a JFIF segment, a small EXIF block with the fix's latitude, longitude
// and speed, the typical Huffman tables, then the recorded frame's own picture segments. The byte layout
// is fixed (offsets from the start of the file):
//   0 SOI, 2 APP0 "JFIF" (length 16, version 1.2, density units 2, density 0 x 0, no thumbnail),
//   20 APP1 "Exif" (length 180), 30 TIFF header ("II", 42, IFD0 at 8; TIFF offsets count from 30),
//   38 IFD0 (one entry: the GPS IFD at 26), 56 GPS IFD (seven entries), 146 latitude, 170 longitude,
//   194 speed (RATIONAL values), 202 DHT (420 bytes), 622 the frame's picture segments.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct _frame_t;

constexpr size_t kGpsHeaderBytes = 622;
constexpr size_t kGpsTiffStart = 30;
constexpr size_t kGpsLatitudeOffset = 146;
constexpr size_t kGpsLongitudeOffset = 170;
constexpr size_t kGpsSpeedOffset = 194;
constexpr size_t kGpsDhtOffset = 202;

// Degrees, minutes and seconds of a coordinate's absolute value, each cut to a whole number; a value
// within a rounding error under a whole number counts as that number.
struct DegMinSecValue {
  uint32_t degrees = 0;
  uint32_t minutes = 0;
  uint32_t seconds = 0;
};
DegMinSecValue DegMinSec(double value);

// A double cut toward zero into 0 ... 2^32 - 1; NaN and negative values give 0.
uint32_t CutToUnsigned(double value);

// The 622 bytes in front of the frame's picture segments, filled from a fix.
std::array<uint8_t, kGpsHeaderBytes> GpsJpegHeader(double latitude, double longitude, double speedKmh);

// 0 written; -1 when the frame's head cannot be walked, the file cannot be created or a write fails;
// 1 when only the closing fails. What a console would show goes to the trace.
int SaveJPEGWithGPS(const _frame_t* frame, const std::string& path);
