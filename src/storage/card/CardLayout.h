// Where things lie on a recorder card: the numbers the card file system reads by and the card writer
// lays the card down by (addresses are bytes from the start of the physical drive).
#pragma once

#include <cstdint>

#include "platform/RawDevice.h"

constexpr uint64_t kFirmwareSlot1Addr = 0x7800000;  // 120 MiB, 5 MiB long
constexpr uint64_t kFirmwareSlot2Addr = 0x7D00000;  // 125 MiB, 3 MiB long
constexpr uint64_t VBR_START_ADDR = 0x8000000;      // the recording volume's boot sector, 128 MiB into the card
constexpr uint32_t kVbrStartSector = VBR_START_ADDR / platform::kSectorSize;

// The root cluster of the recording volume (cluster 2): the directory, then the lock map, the
// signature sector and the device-settings sector, at these offsets from its first byte.
constexpr uint32_t kDirEntryCount = 256;
constexpr uint32_t kDirEntrySize = 32;
constexpr uint32_t kDirectoryBytes = kDirEntryCount * kDirEntrySize;  // 8 KiB, read in one piece
constexpr uint32_t kLockMapOffset = kDirectoryBytes;
constexpr uint32_t kSignatureOffset = 0x2200;
constexpr uint32_t kSettingsOffset = 0x2400;

// Recordings: contiguous files of 128 MiB in 32 KiB clusters from cluster 3 on, at most as many as
// the directory holds. Clusters are taken as 32 KiB whatever the boot sector says.
constexpr uint32_t kCardClusterBytes = 32768;
constexpr uint32_t kRootCluster = 2;
constexpr uint32_t kFirstRecordingCluster = 3;
constexpr uint32_t kRecordingSlotBytes = 0x8000000;  // a recording never reaches beyond its slot
constexpr uint32_t kRecordingClusters = kRecordingSlotBytes / kCardClusterBytes;
constexpr uint32_t kMaxRecordings = kDirEntryCount;

// Lock-map word, high byte: the recording's event flags; either bit makes it locked.
constexpr uint8_t kLockManualBit = 0x02;
constexpr uint8_t kLockShockBit = 0x08;
