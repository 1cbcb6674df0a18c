// The lock-map change that deleting and unlocking a recording on the card make. The lock map is one
// sector of little-endian words, one per directory slot; a word's high byte holds the recording's
// event flags (manual lock, shock lock).
#pragma once

#include <cstdint>

// Clears the whole high byte of slot's word when it carries either lock flag; leaves it otherwise. The
// low byte is never changed. sector: the 512 bytes of the lock map.
void ApplyLockMapUpdate(uint8_t* sector, uint8_t slot);
