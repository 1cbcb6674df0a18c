/*
 * Converts between 32 header bytes and a list record, using the same offsets in both directions.
 * The multi-byte fields go through the little-endian helpers because they stand unaligned: width
 * starts at byte 1.
 */
#include "engine/list/PZFileInfo.h"

#include <algorithm>

#include "platform/LittleEndian.h"

using platform::Le16;
using platform::Le32;
using platform::Put16;
using platform::Put32;

// Offsets below count from header byte 4.
PZFileInfo PZFileInfo::FromHeaderBytes(const uint8_t* p) {
  PZFileInfo r;
  r.kind = p[0];
  r.width = Le16(p + 1);
  r.height = Le16(p + 3);
  std::copy_n(p + 5, 6, r.bytes9.begin());
  r.resolution = p[11];
  r.index = p[12];
  r.fps = p[13];
  std::copy_n(p + 14, 6, r.date.begin());
  r.sizeMiB = Le16(p + 20);
  r.eventFlags = p[22];
  r.noFrames = p[23];
  r.group = Le16(p + 24);
  std::copy_n(p + 26, 2, r.bytes30.begin());
  r.totalFrames = Le32(p + 28);
  return r;
}

std::array<uint8_t, kFileInfoHeaderBytes> PZFileInfo::HeaderBytes() const {
  // The fields cover all 32 bytes without a gap, so bytes read by FromHeaderBytes come back
  // unchanged; a change of offset must be made in both methods.
  std::array<uint8_t, kFileInfoHeaderBytes> b{};
  b[0] = kind;
  Put16(&b[1], width);
  Put16(&b[3], height);
  std::copy(bytes9.begin(), bytes9.end(), b.begin() + 5);
  b[11] = resolution;
  b[12] = index;
  b[13] = fps;
  std::copy(date.begin(), date.end(), b.begin() + 14);
  Put16(&b[20], sizeMiB);
  b[22] = eventFlags;
  b[23] = noFrames;
  Put16(&b[24], group);
  std::copy(bytes30.begin(), bytes30.end(), b.begin() + 26);
  Put32(&b[28], totalFrames);
  return b;
}
