// The drives the program may treat as a card: removable block devices (sysfs "removable" = 1, and every
// mmcblk disk) followed by the card image files that the setting KRBVIEWER_CARD_IMAGES names
// (a ':'-separated list). Each drive gets a letter from D on and a device number, its index (0-9).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

constexpr int kMaxDrives = 10;  // device numbers are one decimal digit
constexpr char kFirstDriveLetter = 'D';

struct Drive {
  char letter = 0;
  int deviceNumber = -1;
  bool isImage = false;
  std::string diskPath;       // the whole disk, or the image file
  std::string volumePath;     // the first partition, or the whole disk / image when it has none
  uint64_t volumeOffset = 0;  // where the volume starts inside volumePath (images with a partition table)
  int partitionNumber = 0;    // 1 for a first partition, 0 for a volume that is the whole disk
  std::string mountPoint;     // where the volume (the card's FAT area) is mounted, or empty
};

// Where the table is read from; tests point it at a tree of their own.
struct DriveSources {
  std::string sysRoot = "/sys";
  std::string devRoot = "/dev";
  std::string mountsFile = "/proc/self/mounts";
  std::vector<std::string> images;  // card image files, in order
  static DriveSources FromSystem();  // the real system, images from KRBVIEWER_CARD_IMAGES
};

class DriveTable {
 public:
  static std::vector<Drive> Scan(const DriveSources& sources = DriveSources::FromSystem());
  // withMountPoint false leaves the mount point empty and the mount table unread: for a caller that
  // only measures or opens the drive (reading the table is most of a look-up's work).
  static std::optional<Drive> FindByLetter(char letter, const DriveSources& sources = DriveSources::FromSystem(),
                                           bool withMountPoint = true);
  // The drive of a device number, for opening it: its mount point is left empty. Every card file
  // opens its drive this way, so the answer comes from the table of the last look-up (a Scan or
  // FindByLetter refreshes it) while that is younger than kNumberLookupMaxAgeMs on the replaceable
  // clock (Clock.h).
  static std::optional<Drive> FindByNumber(int deviceNumber,
                                           const DriveSources& sources = DriveSources::FromSystem());

  static constexpr uint64_t kNumberLookupMaxAgeMs = 2000;

 private:
  static std::vector<Drive> ScanDrives(const DriveSources& sources, bool withMountPoints);
  static void Remember(const DriveSources& sources, const std::vector<Drive>& drives);
};

// Test hook: while set, DriveSources::FromSystem() returns these sources instead of the system's.
void SetDriveSourcesOverride(const std::optional<DriveSources>& sources);

// The byte offset of an image's first volume: 0 when sector 0 is itself a FAT boot sector or no
// partition table names a first partition, else the first partition's start.
uint64_t ImageVolumeOffset(const std::string& imagePath, int* partitionNumber = nullptr);

}  // namespace platform
