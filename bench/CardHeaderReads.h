// The reads of building each card recording's recorder header, as address and length: its first
// sector, the sector of "idx1", the index, and the sectors of the two chunk headers the index damage
// test looks at. The raw peer of the card benches reads exactly these from the image.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/Bytes.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"

using SectorReads = std::vector<std::pair<uint64_t, uint32_t>>;

// The card benches' card: count small recordings (320 x 240, 5 fps, 2 s) on a card just large enough.
inline fixtures::CardImageSpec BenchCardSpec(int count) {
  fixtures::CardImageSpec spec;
  spec.size = fixtures::kCardVolumeStart + (count + 2ull) * fixtures::kCardSlotSize;
  fixtures::CardRecordingSpec r;
  r.width = 320;
  r.height = 240;
  r.fps = 5;
  r.seconds = 2;
  spec.recordings.assign(count, r);
  return spec;
}

inline SectorReads CardHeaderReads(const std::string& image, const fixtures::CardLayout& layout,
                                   const std::vector<fixtures::CardRecordingInfo>& infos) {
  SectorReads reads;
  for (size_t i = 0; i < infos.size(); ++i) {
    const uint64_t slot = layout.SlotAddr(static_cast<int>(i));
    const uint64_t indexAt = 500 + infos[i].moviSize;
    const uint32_t indexBytes = (infos[i].indexEntries * 16 / 512 + 1) * 512;
    reads.push_back({slot, 512});
    reads.push_back({(slot + indexAt) / 512 * 512, 1024});
    reads.push_back({(slot + indexAt) / 512 * 512, indexBytes + 512});
    const auto entries = fixtures::ReadAt(image, slot + indexAt + 16, 64);
    for (int e = 2; e <= 3; ++e) reads.push_back({(slot + 508 + fixtures::ReadU32(entries, 16 * e + 8)) / 512 * 512, 1024});
  }
  return reads;
}
