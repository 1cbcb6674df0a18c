// What the card file system and the card writer read of a FAT boot sector: its signature, which
// layout its type text names, and where the data area of its volume begins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

constexpr uint16_t kBootSignature = 0xAA55;  // the last two bytes of a boot sector
constexpr uint32_t kMaxFat32SectorsPerFat = 0xFFFFF;

// The type texts: "FAT12" or "FAT16" at offset 54 (the FAT12/16 layout), else "FAT32" at offset 82
// (the FAT32 layout); a recording volume may also name itself "PZFS " or "PZFAT" there.
enum class BootSectorType { Refused = 0, Fat12 = 1, Fat16 = 2, Fat32 = 3 };

bool HasBootSignature(const uint8_t* sector);
void PutBootSignature(uint8_t* sector);
// The label of a card formatted for the recorder begins with this, in its first partition's boot
// sector (offset 43 in the FAT12/16 layout, 71 in the FAT32 layout).
constexpr char kRecorderLabel[] = "PZFS";
constexpr size_t kLabelOffsetFat16 = 43;
constexpr size_t kLabelOffsetFat32 = 71;
bool HasRecorderLabel(const uint8_t* sector, size_t labelOffset);
BootSectorType TypeOfBootSector(const uint8_t* sector, bool recordingVolume);
inline bool IsFat32Layout(BootSectorType type) { return type == BootSectorType::Fat32; }

// Reserved sectors + number of FATs x sectors per FAT: the data area's first sector counted from the
// boot sector. None when the sector size is not 512 or a FAT32-layout FAT is longer than 0xFFFFF
// sectors.
std::optional<uint32_t> DataStartSector(const uint8_t* sector, BootSectorType type);
