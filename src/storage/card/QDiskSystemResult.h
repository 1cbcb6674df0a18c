// The results of opening the card (QDiskSystem::Init), which PZ_OpenCard passes on: named once for
// the card file system and for the windows and tools that tell them apart.
#pragma once

#include <cstdint>

constexpr int32_t kErrNone = 0;
constexpr int32_t kErrDrive = -1;         // no drive of that letter
constexpr int32_t kErrPhysical = -2;      // its physical drive does not open
constexpr int32_t kErrMBR = -3;           // sector 0 is no partition table of ours
constexpr int32_t kErrVBR = -4;           // the recording volume's boot sector is unusable
constexpr int32_t kErrNotPZ = -5;         // the volume is not the recorder's
constexpr int32_t kErrFileEntry = -6;     // the directory or the lock map cannot be read
constexpr int32_t kErrAccessDenied = -8;  // the drive exists but may not be opened

// A result in words, for traces and the command-line tools.
constexpr const char* CardOpenResultText(int32_t code) {
  switch (code) {
    case kErrNone: return "opened";
    case kErrDrive: return "no such drive";
    case kErrPhysical: return "the card's drive does not open";
    case kErrMBR: return "sector 0 holds no recorder partition table";
    case kErrVBR: return "the recording volume's boot sector is unusable";
    case kErrNotPZ: return "the volume is not a recorder volume";
    case kErrFileEntry: return "the directory or the lock map cannot be read";
    case kErrAccessDenied: return "access to the card is denied";
    default: return "unknown card open result";
  }
}
