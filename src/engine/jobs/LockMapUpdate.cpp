#include "engine/jobs/LockMapUpdate.h"

#include "storage/card/CardLayout.h"

void ApplyLockMapUpdate(uint8_t* sector, uint8_t slot) {
  uint8_t& high = sector[2 * slot + 1];
  // other bits of the byte belong to the same event record and go with it
  if (high & (kLockManualBit | kLockShockBit)) high = 0;
}
