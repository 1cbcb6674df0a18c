/*
 * Converts a recording's header between little-endian bytes and a struct, and maps picture sizes
 * to one-byte codes. Parse and Serialize share fixed offsets, so a field moved in one must move in
 * the other. Bytes 9-14 and 30-31 are not kept: Serialize writes them as 0.
 */
#include "storage/PZAviHeader.h"

#include <cstring>

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// The top byte is widened first because 0x80 << 24 does not fit a signed int.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
void Put16(uint8_t* p, uint16_t v) {
  p[0] = v & 0xFF;
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

std::optional<PZAviHeader> PZAviHeader::Parse(const uint8_t* data, size_t size) {
  if (!data || size < kPZAviHeaderOldSize) return std::nullopt;
  const bool current = std::memcmp(data, "0500", 4) == 0;
  const bool old = std::memcmp(data, "0400", 4) == 0;
  // A "0500" record cut to the old length is refused, since its last two fields would lie past the
  // end.
  if (!(current && size >= kPZAviHeaderSize) && !old) return std::nullopt;
  PZAviHeader h;
  std::memcpy(h.version, data, 4);
  h.kind = data[4];
  h.width = Le16(data + 5);
  h.height = Le16(data + 7);
  h.resolution = data[15];
  h.index = data[16];
  h.fps = data[17];
  std::memcpy(h.date, data + 18, 6);
  h.sizeMiB = Le16(data + 24);
  h.lock = data[26];
  h.noFrames = data[27];
  h.group = Le16(data + 28);
  h.totalFrames = Le32(data + 32);
  if (current) {
    h.ownerId = Le32(data + 36);
    h.flags = Le32(data + 40);
  }
  return h;
}

std::array<uint8_t, kPZAviHeaderSize> PZAviHeader::Serialize() const {
  std::array<uint8_t, kPZAviHeaderSize> b{};
  std::memcpy(b.data(), version, 4);
  b[4] = kind;
  Put16(&b[5], width);
  Put16(&b[7], height);
  b[15] = resolution;
  b[16] = index;
  b[17] = fps;
  std::memcpy(&b[18], date, 6);
  Put16(&b[24], sizeMiB);
  b[26] = lock;
  b[27] = noFrames;
  Put16(&b[28], group);
  Put32(&b[32], totalFrames);
  // In the old form bytes 36-43 stay 0, though the array keeps its full size.
  if (!IsOldForm()) {
    Put32(&b[36], ownerId);
    Put32(&b[40], flags);
  }
  return b;
}

uint8_t ResolutionCode(uint32_t width, uint32_t height) {
  struct Size {
    uint32_t width, height;
    uint8_t code;
  };
  static constexpr Size kCodes[] = {
      {1920, 1080, 8}, {1280, 720, 1}, {1280, 480, 5}, {1440, 240, 5}, {640, 480, 2}, {640, 390, 6},
      {640, 360, 6},   {720, 480, 3},  {720, 240, 3},  {720, 576, 4},  {720, 288, 4},
  };
  // Only exact sizes match: 1920x1088 gives 0. Codes are shared (1280x480 and 1440x240 both give
  // 5), so none maps back to one size reliably.
  for (const Size& s : kCodes)
    if (s.width == width && s.height == height) return s.code;
  return 0;
}
