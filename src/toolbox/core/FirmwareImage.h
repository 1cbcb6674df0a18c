// Recorder firmware as the tool box hands it to the card writer: the length a firmware file may have,
// its two 16-bit word sums, the image (the file raised to whole sectors), the slot the card writer
// puts it in, and whether header and image fit that slot before the next slot or the recording
// volume begins.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace toolbox {

constexpr uint64_t kFirmwareMinBytes = 0xA0000;          // 655,360
constexpr uint64_t kFirmwareMaxBytes = 0x800000 - 512;   // 8,388,096
constexpr uint64_t kFirmwareRegionOffset = 0x1000;       // the region the embedded checksum covers
constexpr uint64_t kFirmwareRegionBytes = 0x9F000;
constexpr uint64_t kFirmwareSlotWordOffset = 0xA81F8;    // nonzero: the 120 MiB slot
constexpr uint64_t kFirmwareBlockBytes = 0x19000;        // the card writer writes 102,400 bytes at a time
constexpr uint64_t kFirmwareHeaderBytes = 512;           // whole-file sum and size, before the image
constexpr uint32_t kFirmwareSlot120 = 120;               // the slots, in MiB
constexpr uint32_t kFirmwareSlot125 = 125;
constexpr uint32_t kFirmwareSlotChosenByImage = 0;

enum FirmwareSumMode { kWholeFileSum = 0, kRegionSum = 1 };

// The unsigned 32-bit sum (wrapping) of the 16-bit little-endian words; an odd last byte counts as
// the low byte of a final word.
uint32_t WordSum(const uint8_t* data, size_t size);

bool FirmwareLengthInRange(uint64_t length);
// The file's length raised to a multiple of 512.
uint64_t FirmwareImageSize(uint64_t length);

// The whole-file sum (mode 0) or the region sum (mode 1) of the file at path; 0 when it cannot be read
// or its length, all 64 bits of it, lies outside 655,360 ... 8,388,096.
uint32_t CalcFirmwareChecksum(const std::string& path, int mode);

// The file in a buffer of its image size, zero behind its end; empty when it cannot be read.
std::optional<std::vector<uint8_t>> LoadFirmwareImage(const std::string& path);

// The slot the card writer puts image in: slotMiB when one is given, else 120 when the image holds a
// nonzero slot word, else 125.
uint32_t FirmwareSlotOf(const std::vector<uint8_t>& image, uint32_t slotMiB);

// Header and image, raised to whole blocks as the card writer writes them, end before what follows
// the slot: the 125 MiB slot after the 120 MiB one, the recording volume after the 125 MiB one.
bool FirmwareFitsSlot(uint64_t imageSize, uint32_t slotMiB);

}  // namespace toolbox
