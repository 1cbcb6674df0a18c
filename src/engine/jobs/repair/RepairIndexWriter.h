// Writes a repaired recording's "idx1" entries onto the card in whole sectors from the sector of the
// index header on: 32 entries a sector, the first sector's first slot left for the 16-byte header,
// which is written last, over what the sector then holds.
#pragma once

#include <array>
#include <cstdint>

#include "platform/RawDevice.h"
#include "storage/avi/AVIDec.h"
#include "storage/card/StoReader.h"

constexpr uint32_t kIndexEntriesPerSector = platform::kSectorSize / kAviIndexEntryBytes;
constexpr uint32_t kIndexHeaderBytes = 16;  // "00dc", u32 16, "idx1", u32 index size

// The sectors an index of entries entries occupies from its header's sector on.
uint64_t IndexSectors(uint64_t entries);

class RepairIndexWriter {
 public:
  // address: the sector of the index header, on the card.
  RepairIndexWriter(CStoReader& device, uint64_t address);

  // false when a sector could not be written.
  bool Put(const AviIndexEntry& entry);
  // Writes the last sector when it holds entries not yet written.
  bool Flush();

 private:
  bool WriteSector();

  CStoReader& m_device;
  uint64_t m_address;
  std::array<uint8_t, platform::kSectorSize> m_sector{};
  uint32_t m_nSlot = 1;       // the first sector's slot 0 is the header's
  bool m_bUnwritten = false;  // the sector holds entries not yet on the card
};

// Writes the index header into the first 16 bytes of the sector at address, keeping the rest of it.
bool WriteIndexHeader(CStoReader& device, uint64_t address, uint32_t entries);
