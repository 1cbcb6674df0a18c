/*
 * Classifies a raw boot sector by its type text, then uses that type to pick which FAT-length
 * field gives the start of the data area. No length is passed, so the buffer must hold all 512
 * bytes.
 */
#include "storage/card/BootSector.h"

#include <cstring>

#include "platform/LittleEndian.h"
#include "platform/RawDevice.h"

namespace {

bool TextAt(const uint8_t* sector, size_t at, const char* text) {
  return std::memcmp(sector + at, text, std::strlen(text)) == 0;
}

}  // namespace

bool HasBootSignature(const uint8_t* sector) { return platform::Le16(sector + 510) == kBootSignature; }

void PutBootSignature(uint8_t* sector) { platform::Put16(sector + 510, kBootSignature); }

bool HasRecorderLabel(const uint8_t* sector, size_t labelOffset) { return TextAt(sector, labelOffset, kRecorderLabel); }

// Offset 54 is tested first, so it wins over a text at 82. The signature is not looked at here;
// callers check it themselves.
BootSectorType TypeOfBootSector(const uint8_t* s, bool recordingVolume) {
  if (TextAt(s, 54, "FAT12")) return BootSectorType::Fat12;
  if (TextAt(s, 54, "FAT16")) return BootSectorType::Fat16;
  if (TextAt(s, 82, "FAT32")) return BootSectorType::Fat32;
  if (recordingVolume && (TextAt(s, 82, "PZFS ") || TextAt(s, 82, "PZFAT"))) return BootSectorType::Fat32;
  return BootSectorType::Refused;
}

// For example, 32 reserved sectors and 2 FATs of 1000 sectors give 32 + 2 x 1000 = 2032.
std::optional<uint32_t> DataStartSector(const uint8_t* s, BootSectorType type) {
  if (type == BootSectorType::Refused || platform::Le16(s + 11) != platform::kSectorSize) return std::nullopt;
  uint32_t fatSectors = 0;
  if (IsFat32Layout(type)) {
    fatSectors = platform::Le32(s + 36);
    if (fatSectors > kMaxFat32SectorsPerFat) return std::nullopt;
  } else {
    fatSectors = platform::Le16(s + 22);
  }
  // at most 65535 + 255 x 0xFFFFF: within 32 bits
  return platform::Le16(s + 14) + static_cast<uint32_t>(s[16]) * fatSectors;
}
