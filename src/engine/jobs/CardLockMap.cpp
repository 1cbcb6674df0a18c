/*
 * Reads the sector that holds the card's lock map and writes it back at the end of a job. The
 * address from the read is handed to the write.
 */
#include "engine/jobs/CardLockMap.h"

#include "engine/ctrl/EngineMessages.h"
#include "engine/jobs/CSourceBoxCtx.h"
#include "engine/jobs/JobTrace.h"
#include "storage/card/QDiskSystem.h"

using platform::kSectorSize;

bool ReadCardLockMap(CSourceBoxCtx& context, uint8_t* sector, uint64_t* address) {
  QDiskSystem& card = QDiskSystem::Instance();
  if (!card.IsLockMapKnown()) {
    JobTrace("CSourceBoxCtx: lock map unknown, not written\n");
    return false;
  }
  *address = card.GetLockMapAddr();
  return context.SeekDevice(*address, 0) && context.ReadDevice(sector, kSectorSize);
}

bool WriteCardLockMapAndFinish(CSourceBoxCtx& context, platform::RawDevice& volume, uint64_t address,
                               const uint8_t* sector) {
  const bool written = context.SeekDevice(address, 0) && context.WriteDevice(sector, kSectorSize);
  // The volume is closed before the message is posted, and the message goes out even after a
  // failed write; only the result tells the two apart.
  volume.Close();
  context.Post(WM_JOB_FINISHED);
  return written;
}
