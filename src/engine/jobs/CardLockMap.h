// The card's lock map as the delete and unlock jobs use it: read once before their walk and written
// back once after it, through the job context's own handle on the card.
#pragma once

#include <cstdint>

#include "platform/RawDevice.h"

class CSourceBoxCtx;

// Reads the lock-map sector into sector (512 bytes) and gives its address. False when the card file
// system could not read the lock map when it loaded the directory, since the list then shows every
// recording unlocked and a write-back would make that true; or when the sector does not read now.
bool ReadCardLockMap(CSourceBoxCtx& context, uint8_t* sector, uint64_t* address);
// Writes the sector back, lets the volume go and posts WM_JOB_FINISHED; true when the sector was
// written.
bool WriteCardLockMapAndFinish(CSourceBoxCtx& context, platform::RawDevice& volume, uint64_t address,
                               const uint8_t* sector);
