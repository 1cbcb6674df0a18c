/*
 * Walks a JPEG's head from segment to segment by the stored lengths and answers the other
 * questions from that list. JpegPictureOffset takes the first segment that is neither application
 * data nor comment; IsExifSegment needs the same data pointer the segment was found in.
 */
#include "engine/snapshot/JpegSegments.h"

#include <cstring>

namespace {

constexpr size_t kMarkerBytes = 2;
constexpr size_t kLengthBytes = 2;
constexpr char kExifIdentifier[6] = {'E', 'x', 'i', 'f', 0, 0};

bool IsApplicationOrComment(uint8_t marker) {
  return (marker >= kMarkerAPP0 && marker <= kMarkerAPP15) || marker == kMarkerCOM;
}

}  // namespace

std::optional<std::vector<JpegSegment>> JpegHeadSegments(const uint8_t* data, size_t size) {
  if (!data || size < kMarkerBytes || data[0] != 0xFF || data[1] != kMarkerSOI) return std::nullopt;
  std::vector<JpegSegment> segments;
  size_t at = kMarkerBytes;
  while (at + kMarkerBytes + kLengthBytes <= size) {
    if (data[at] != 0xFF) return std::nullopt;
    // Big-endian, and it counts its own two bytes but not the marker: 00 10 is 16, so the segment
    // takes 18.
    const size_t length = static_cast<size_t>(data[at + 2]) << 8 | data[at + 3];
    // The loop condition guarantees four bytes from here, so the subtraction cannot wrap.
    if (length < kLengthBytes || length > size - at - kMarkerBytes) return std::nullopt;
    segments.push_back({data[at + 1], at, kMarkerBytes + length});
    // Compressed picture data follows the SOS header and has no lengths to walk by.
    if (data[at + 1] == kMarkerSOS) return segments;
    at += kMarkerBytes + length;
  }
  return std::nullopt;
}

std::optional<size_t> JpegPictureOffset(const uint8_t* data, size_t size) {
  const auto segments = JpegHeadSegments(data, size);
  if (!segments) return std::nullopt;
  for (const JpegSegment& s : *segments)
    if (!IsApplicationOrComment(s.marker)) return s.offset;
  return std::nullopt;
}

bool IsExifSegment(const uint8_t* data, const JpegSegment& segment) {
  constexpr size_t head = kMarkerBytes + kLengthBytes;
  // The size test comes first, so the comparison stays inside the segment.
  return segment.marker == kMarkerAPP1 && segment.size >= head + sizeof kExifIdentifier &&
         std::memcmp(data + segment.offset + head, kExifIdentifier, sizeof kExifIdentifier) == 0;
}
