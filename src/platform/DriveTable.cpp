/*
 * Builds the drive list from sysfs and the image files, and keeps the last list for look-ups by
 * number. Scan and FindByLetter read the system on each call and store what they found;
 * FindByNumber takes the stored list while it is fresh and came from the same sources, and
 * otherwise scans too. The source override and the stored list are process-wide, each behind its
 * own mutex.
 */
#include "platform/DriveTable.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/Clock.h"
#include "platform/Mounts.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

bool IsCardBlockDevice(const fs::path& blockDir) {
  const std::string name = blockDir.filename().string();
  if (name.rfind("mmcblk", 0) == 0) {
    // mmcblkNbootM and mmcblkNrpmb are hardware partitions of eMMC, not cards
    if (name.find("boot") != std::string::npos || name.find("rpmb") != std::string::npos) return false;
    return true;
  }
  return ReadFirstLine(blockDir / "removable") == "1";
}

// A card reader with an empty slot stays listed in sysfs with size 0, and this test keeps it out
// of the table.
bool HasMedium(const fs::path& blockDir) {
  const std::string size = ReadFirstLine(blockDir / "size");
  return !size.empty() && std::strtoull(size.c_str(), nullptr, 10) > 0;
}

// The first partition's name under /sys/block/<disk>, or empty when the disk has none.
std::string FirstPartition(const fs::path& blockDir) {
  std::string best;
  long bestNumber = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(blockDir, ec)) {
    if (!fs::exists(entry.path() / "partition")) continue;
    long number = std::strtol(ReadFirstLine(entry.path() / "partition").c_str(), nullptr, 10);
    // Directory order is unspecified, so the lowest number is searched for. Text that is no number
    // reads as 0 and is passed over.
    if (number > 0 && (best.empty() || number < bestNumber)) {
      best = entry.path().filename().string();
      bestNumber = number;
    }
  }
  return best;
}

// The mount table is the outer loop, so when several of the devices are mounted, the earliest
// mount entry wins, whatever the order of devices.
std::string MountPointOf(const std::vector<std::string>& devices, const std::vector<MountEntry>& mounts) {
  for (const MountEntry& m : mounts)
    for (const std::string& d : devices)
      if (m.device == d) return m.mountPoint;
  return {};
}


std::mutex& OverrideLock() {
  static std::mutex lock;
  return lock;
}

std::optional<DriveSources>& Override() {
  static std::optional<DriveSources> sources;
  return sources;
}

// The table of the last look-up, for FindByNumber.
struct RecentTable {
  std::mutex lock;
  bool valid = false;
  DriveSources sources;
  std::vector<Drive> drives;
  uint64_t takenMs = 0;
};

RecentTable& Recent() {
  static RecentTable recent;
  return recent;
}

// Letters and numbers depend on what is scanned and on the order of the images, so a stored list
// is good only for sources equal in all four parts.
bool SameSources(const DriveSources& a, const DriveSources& b) {
  return a.sysRoot == b.sysRoot && a.devRoot == b.devRoot && a.mountsFile == b.mountsFile && a.images == b.images;
}

void ForgetRecent() {
  RecentTable& r = Recent();
  std::lock_guard<std::mutex> guard(r.lock);
  r.valid = false;
  r.drives.clear();
}

}  // namespace

void SetDriveSourcesOverride(const std::optional<DriveSources>& sources) {
  {
    std::lock_guard<std::mutex> guard(OverrideLock());
    Override() = sources;
  }
  // Called after the override lock is released, so the two mutexes are never held together here.
  // Without it, FindByNumber could still answer from a list taken earlier.
  ForgetRecent();
}

void DriveTable::Remember(const DriveSources& sources, const std::vector<Drive>& drives) {
  RecentTable& r = Recent();
  std::lock_guard<std::mutex> guard(r.lock);
  r.valid = true;
  r.sources = sources;
  r.drives = drives;
  // The clock is read while the list's lock is held, so an installed clock source must not call
  // back into the drive table.
  r.takenMs = SteadyMilliseconds();
}

DriveSources DriveSources::FromSystem() {
  {
    std::lock_guard<std::mutex> guard(OverrideLock());
    if (Override()) return *Override();
  }
  DriveSources s;
  if (const char* list = std::getenv("KRBVIEWER_CARD_IMAGES")) {
    std::stringstream in(list);
    std::string item;
    // Empty items are skipped: "a::b" gives the two images a and b.
    while (std::getline(in, item, ':'))
      if (!item.empty()) s.images.push_back(item);
  }
  return s;
}

uint64_t ImageVolumeOffset(const std::string& imagePath, int* partitionNumber) {
  // Set first, so that each early return below reports 0, a volume without a partition.
  if (partitionNumber) *partitionNumber = 0;
  unsigned char s[512];
  std::ifstream in(imagePath, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(s), sizeof s)) return 0;
  if (s[510] != 0x55 || s[511] != 0xAA) return 0;
  // A FAT boot sector at sector 0 (a jump instruction and 512 bytes per sector): no partition table.
  const bool jump = s[0] == 0xEB || s[0] == 0xE9;
  if (jump && s[11] == 0x00 && s[12] == 0x02) return 0;
  // The first of the four partition entries: its type is at byte 4 and its start sector at byte 8.
  // A start of 8192 gives the offset 4194304.
  const unsigned char* first = s + 0x1BE;
  const uint32_t start = Le32(first + 8);
  if (first[4] == 0 || start == 0) return 0;
  if (partitionNumber) *partitionNumber = 1;
  return static_cast<uint64_t>(start) * 512;
}

std::vector<Drive> DriveTable::Scan(const DriveSources& sources) {
  std::vector<Drive> drives = ScanDrives(sources, true);
  Remember(sources, drives);
  return drives;
}

std::vector<Drive> DriveTable::ScanDrives(const DriveSources& sources, bool withMountPoints) {
  std::vector<Drive> drives;
  const std::vector<MountEntry> mounts = withMountPoints ? ReadMounts(sources.mountsFile) : std::vector<MountEntry>{};

  std::vector<fs::path> blockDirs;
  std::error_code ec;
  // With ec, a missing block directory gives an empty loop instead of an exception, and the images
  // are still listed.
  for (const auto& entry : fs::directory_iterator(fs::path(sources.sysRoot) / "block", ec))
    if (IsCardBlockDevice(entry.path()) && HasMedium(entry.path())) blockDirs.push_back(entry.path());
  // Directory order may differ between scans; sorting keeps the letters and numbers stable while
  // the same disks are present.
  std::sort(blockDirs.begin(), blockDirs.end());

  for (const fs::path& dir : blockDirs) {
    Drive d;
    const std::string disk = dir.filename().string();
    d.diskPath = (fs::path(sources.devRoot) / disk).string();
    const std::string part = FirstPartition(dir);
    d.volumePath = part.empty() ? d.diskPath : (fs::path(sources.devRoot) / part).string();
    d.partitionNumber = part.empty() ? 0 : 1;
    drives.push_back(d);
  }
  for (const std::string& image : sources.images) {
    Drive d;
    d.isImage = true;
    d.diskPath = d.volumePath = image;
    d.volumeOffset = ImageVolumeOffset(image, &d.partitionNumber);
    drives.push_back(d);
  }

  // The images come last, so they are the first to be dropped beyond ten drives. The letters run
  // from D to M.
  if (drives.size() > static_cast<size_t>(kMaxDrives)) drives.resize(kMaxDrives);
  for (size_t i = 0; i < drives.size(); ++i) {
    drives[i].letter = static_cast<char>(kFirstDriveLetter + i);
    drives[i].deviceNumber = static_cast<int>(i);
    if (withMountPoints) drives[i].mountPoint = MountPointOf(DriveBlockDevices(drives[i], sources, true), mounts);
  }
  return drives;
}

std::optional<Drive> DriveTable::FindByLetter(char letter, const DriveSources& sources, bool withMountPoint) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  const std::vector<Drive> drives = ScanDrives(sources, withMountPoint);
  Remember(sources, drives);
  for (const Drive& d : drives)
    if (d.letter == upper) return d;
  return std::nullopt;
}

std::optional<Drive> DriveTable::FindByNumber(int deviceNumber, const DriveSources& sources) {
  if (deviceNumber < 0 || deviceNumber >= kMaxDrives) return std::nullopt;
  std::vector<Drive> drives;
  {
    RecentTable& r = Recent();
    std::lock_guard<std::mutex> guard(r.lock);
    const uint64_t now = SteadyMilliseconds();
    // A replaced clock may stand before takenMs, and the unsigned difference would then wrap,
    // hence the first comparison. A list taken at 1000 serves until 2999; at 3000 the system is
    // scanned again.
    if (r.valid && SameSources(r.sources, sources) && now >= r.takenMs && now - r.takenMs < kNumberLookupMaxAgeMs)
      drives = r.drives;
  }
  // An empty stored list counts as none, so a card put in after a scan that found nothing is seen
  // at once.
  if (drives.empty()) {
    // opened by number, never unmounted: the mount table is not read
    drives = ScanDrives(sources, false);
    Remember(sources, drives);
  }
  for (Drive d : drives)
    if (d.deviceNumber == deviceNumber) {
      // The stored list may come from a scan with mount points; clearing the field makes the
      // answer the same whichever scan filled it.
      d.mountPoint.clear();
      return d;
    }
  return std::nullopt;
}

}  // namespace platform
