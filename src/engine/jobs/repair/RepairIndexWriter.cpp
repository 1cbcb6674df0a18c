/*
 * Packs index entries into a one-sector buffer that Put sends out when full and Flush when partly
 * full. WriteIndexHeader must follow Flush, since writing the first buffered sector would blank
 * the header's slot.
 */
#include "engine/jobs/repair/RepairIndexWriter.h"

#include "platform/LittleEndian.h"

using platform::kSectorSize;

// Rounds up: the header and 31 entries fill 512 bytes, one sector; a 32nd entry makes it two.
uint64_t IndexSectors(uint64_t entries) {
  return (kIndexHeaderBytes + entries * kAviIndexEntryBytes + kSectorSize - 1) / kSectorSize;
}

RepairIndexWriter::RepairIndexWriter(CStoReader& device, uint64_t address) : m_device(device), m_address(address) {}

bool RepairIndexWriter::Put(const AviIndexEntry& entry) {
  uint8_t* slot = m_sector.data() + m_nSlot * kAviIndexEntryBytes;
  PutFourCC(slot, entry.id);
  platform::Put32(slot + 4, entry.flags);
  platform::Put32(slot + 8, entry.offset);
  platform::Put32(slot + 12, entry.size);
  m_bUnwritten = true;
  return ++m_nSlot < kIndexEntriesPerSector || WriteSector();
}

bool RepairIndexWriter::Flush() { return !m_bUnwritten || WriteSector(); }

bool RepairIndexWriter::WriteSector() {
  if (!m_device.WriteAt(m_address, m_sector.data(), kSectorSize)) return false;
  m_address += kSectorSize;
  // Without the zeros, a last, partly filled sector would repeat entries of the sector before it.
  m_sector.fill(0);
  m_nSlot = 0;
  m_bUnwritten = false;
  return true;
}

bool WriteIndexHeader(CStoReader& device, uint64_t address, uint32_t entries) {
  uint8_t sector[kSectorSize];
  if (!device.ReadAt(address, sector, kSectorSize)) return false;
  PutFourCC(sector, kIdVideoDc);
  platform::Put32(sector + 4, kIndexHeaderBytes);
  PutFourCC(sector + 8, FourCC("idx1"));
  platform::Put32(sector + 12, entries * kAviIndexEntryBytes);
  return device.WriteAt(address, sector, kSectorSize);
}
