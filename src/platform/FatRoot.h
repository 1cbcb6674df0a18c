// Files in the root directory of the ordinary FAT16 area at the start of a recorder card, read and
// written over the raw device while the area is not mounted (the formatter has just unmounted and
// rewritten the card). Long file names are written and read; no cluster at or beyond 120 MiB is ever
// touched, because the firmware slots and the recording volume lie there, whatever total the boot
// sector claims (the recorder's layout writes the whole card's sector count into it).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/RawDevice.h"

namespace platform {

class FatRoot {
 public:
  enum class Status { Ok, NotFound, NoArea, NoRoom, BadName, IoError, Corrupt };

  static constexpr uint64_t kAreaLimitBytes = 120ull * 1024 * 1024;

  // device: the whole card (or image), its first sector the area's boot sector.
  explicit FatRoot(RawDevice& device) : device_(device) {}

  // Reads and checks the boot sector, the first FAT and the root directory. Every other call needs it.
  Status Load();

  // Names of the root's files (long names where there are any), in directory order.
  std::vector<std::string> List() const;
  // Names are UTF-8 and match case-insensitively (ASCII letters), as FAT names do.
  bool Exists(const std::string& name) const;
  Status ReadFile(const std::string& name, std::vector<uint8_t>& data) const;
  // Writes (or replaces) a file: its clusters first, then both FATs, then the directory.
  Status WriteFile(const std::string& name, const std::vector<uint8_t>& data);
  Status WriteFileFrom(const std::string& name, const std::string& hostPath);
  Status RemoveFile(const std::string& name);

  uint32_t ClusterBytes() const { return sectorsPerCluster_ * kSectorSize; }
  uint32_t FreeClusters() const;

 private:
  struct Entry {
    std::string name;       // long name, or the 8.3 name as "NAME.EXT"
    std::string shortName;  // the 8.3 name as "NAME.EXT"
    uint8_t raw11[11];
    uint32_t firstSlot;     // first directory slot (its long-name entries come first)
    uint32_t shortSlot;     // slot of the 8.3 entry
    uint16_t firstCluster;
    uint32_t size;
  };
  // Fills up to count bytes; false on a read failure.
  using Source = std::function<bool(uint8_t* buffer, size_t count)>;

  Status Write(const std::string& name, uint64_t size, const Source& source);
  const Entry* Find(const std::string& name) const;
  void ParseDirectory();
  Status ChainOf(uint16_t first, uint32_t size, std::vector<uint16_t>& chain) const;
  void FreeChain(uint16_t first);
  bool MakeShortName(const std::u16string& longName, uint8_t out[11], bool& needsLongName) const;
  bool FindFreeSlots(uint32_t count, uint32_t& first) const;
  bool ReadSectors(uint64_t sector, void* buffer, uint32_t count) const;
  bool WriteSectors(uint64_t sector, const void* buffer, uint32_t count) const;
  Status FlushTables();
  uint64_t ClusterSector(uint16_t cluster) const { return dataStart_ + uint64_t(cluster - 2) * sectorsPerCluster_; }

  RawDevice& device_;
  bool loaded_ = false;
  uint32_t sectorsPerCluster_ = 0;
  uint32_t fatStart_ = 0, fatSectors_ = 0, fatCount_ = 0;
  uint32_t rootStart_ = 0, rootEntries_ = 0;
  uint32_t dataStart_ = 0;
  uint16_t maxCluster_ = 0;  // highest cluster that lies wholly below the area's end
  std::vector<uint16_t> fat_;
  std::vector<uint8_t> root_;
  std::vector<Entry> entries_;
};

const char* ToString(FatRoot::Status status);

}  // namespace platform
