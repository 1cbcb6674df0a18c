/*
 * Converts the recorder header between its stored bytes and the struct, field by field at fixed
 * offsets, so Parse and Serialize must change together. Two helpers derive the resolution code and
 * the header chunk's id.
 */
#include "storage/recorder/PZAviHeader.h"

#include "storage/avi/FourCC.h"
#include "platform/LittleEndian.h"

#include <cstring>

namespace {

using platform::Le16;
using platform::Le32;
using platform::Put16;
using platform::Put32;

}  // namespace

std::optional<PZAviHeader> PZAviHeader::Parse(const uint8_t* data, size_t size) {
  if (!data || size < kPZAviHeaderOldSize) return std::nullopt;
  const bool current = std::memcmp(data, "0500", 4) == 0;
  const bool old = std::memcmp(data, "0400", 4) == 0;
  // The current form needs all 72 bytes; the old one passes with the 36 already checked.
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
  // In the old form these offsets lie past the 36 guaranteed bytes, so both fields stay 0.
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
  // An old header still yields 72 bytes, with zeros from offset 36 on.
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
  // Both dimensions must match exactly: 1280 x 720 gives 1, 720 x 1280 gives 0.
  for (const Size& s : kCodes)
    if (s.width == width && s.height == height) return s.code;
  return 0;
}

uint32_t HeaderChunkId(uint32_t word) {
  // The casts drop any carry, so neither sum spills into its neighbour; word 0x4B52 gives 0xB3
  // here and 0x83 for the fourth.
  const uint8_t third = static_cast<uint8_t>('h' + ((word >> 8) & 0xFF));
  const uint8_t fourth = static_cast<uint8_t>('1' + (word & 0xFF));
  return FourCC("pz\0\0") | static_cast<uint32_t>(third) << 8 | fourth;
}
