// Card images with recordings the recorder did not close, and what a repair of them may change: the
// G-sensor block, the index sectors from 500 + the movie list's size, and the first sector.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/jobs/CardChanges.h"
#include "fixtures/Bytes.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "storage/avi/AVIDec.h"
#include "storage/avi/FourCC.h"
#include "storage/recorder/RecorderData.h"

namespace repair_test {

constexpr uint64_t kSector = 512;

inline uint32_t MoviSize(const std::string& image, uint64_t slotAddr) {
  return fixtures::ReadU32(fixtures::ReadAt(image, slotAddr + 504, 4), 0);
}
inline uint32_t FirstSectorWord(const std::string& image, uint64_t slotAddr, uint32_t at) {
  return fixtures::ReadU32(fixtures::ReadAt(image, slotAddr + at, 4), 0);
}

// The index of a recording as it stands on the card: the entries its header at 500 + S counts.
inline std::vector<AviIndexEntry> IndexOnCard(const std::string& image, uint64_t slotAddr) {
  const uint64_t at = slotAddr + 500 + MoviSize(image, slotAddr);
  const std::vector<uint8_t> head = fixtures::ReadAt(image, at, 16);
  EXPECT_EQ(std::string(head.begin() + 8, head.begin() + 12), "idx1");
  const uint32_t n = fixtures::ReadU32(head, 12) / 16;
  const std::vector<uint8_t> raw = fixtures::ReadAt(image, at + 16, 16ull * n);
  std::vector<AviIndexEntry> entries;
  for (uint32_t i = 0; i < n; ++i)
    entries.push_back({FourCC(raw.data() + 16 * i), fixtures::ReadU32(raw, 16 * i + 4), fixtures::ReadU32(raw, 16 * i + 8),
                       fixtures::ReadU32(raw, 16 * i + 12)});
  return entries;
}

// The sectors a repair of the recording at slotAddr may write, for an index of entries entries.
inline std::vector<uint64_t> RepairSectors(const std::string& image, uint64_t slotAddr, uint64_t entries,
                                           uint32_t gsensor = AVI_GSENSOR_BLOCK_ADDR) {
  std::vector<uint64_t> sectors = {slotAddr};
  for (uint64_t s = 0; s < 0x8000 / kSector; ++s) sectors.push_back(slotAddr + gsensor + s * kSector);
  const uint64_t indexAt = slotAddr + 500 + MoviSize(image, slotAddr);
  for (uint64_t s = 0; s * kSector < 16 + 16 * entries; ++s) sectors.push_back(indexAt + s * kSector);
  std::sort(sectors.begin(), sectors.end());
  return sectors;
}

// Every changed sector is one the repair may write.
inline void ExpectOnlyRepairSectorsChanged(const std::vector<uint64_t>& changed, const std::vector<uint64_t>& allowed) {
  for (uint64_t s : changed)
    EXPECT_TRUE(std::binary_search(allowed.begin(), allowed.end(), s)) << "sector at 0x" << std::hex << s << " changed";
}

}  // namespace repair_test
