// The marker segments at the head of a JPEG file, each reached through the length of the one before,
// never by fixed byte counts: encoders differ in what they put behind the start-of-image marker (a
// recorder frame an APP0 segment, FFmpeg's encoder an APP0 and a COM segment).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

constexpr uint8_t kMarkerSOI = 0xD8;
constexpr uint8_t kMarkerSOS = 0xDA;
constexpr uint8_t kMarkerAPP0 = 0xE0;
constexpr uint8_t kMarkerAPP1 = 0xE1;
constexpr uint8_t kMarkerAPP15 = 0xEF;
constexpr uint8_t kMarkerCOM = 0xFE;

struct JpegSegment {
  uint8_t marker = 0;  // the byte after 0xFF
  size_t offset = 0;   // of the 0xFF
  size_t size = 0;     // marker and length field included
};

// The segments from the one behind SOI up to and including SOS (whose size stops at its header). Empty
// when the bytes do not begin with SOI, a length runs past the end, or no SOS follows.
std::optional<std::vector<JpegSegment>> JpegHeadSegments(const uint8_t* data, size_t size);

// Where a frame's picture segments begin: behind SOI and the application and comment segments that
// follow it. Empty for bytes whose head cannot be walked.
std::optional<size_t> JpegPictureOffset(const uint8_t* data, size_t size);

// An APP1 segment carrying an EXIF block.
bool IsExifSegment(const uint8_t* data, const JpegSegment& segment);
