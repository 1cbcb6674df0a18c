/*
 * Sorts a path by the device under it. The device number from stat leads through sysfs to the
 * disk's directory, whose name and removable flag decide the type; where sysfs has no such entry,
 * the file system's magic number decides. DriveLetterOf instead compares device numbers with those
 * of the scanned drives.
 */
#include "platform/DriveType.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <filesystem>

#include "platform/Mounts.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// File systems without a block device of their own.
constexpr long kSmbMagic = 0x517B;
constexpr long kCifsMagic = 0xFF534D42;
constexpr long kSmb2Magic = 0xFE534D42;

// Reached for file systems with a device number that sysfs does not list. What is neither in
// memory nor on a network counts as fixed.
uint32_t TypeOfFileSystemWithoutDisk(const std::string& path) {
  struct statfs s{};
  if (::statfs(path.c_str(), &s) != 0) return DRIVE_UNKNOWN;
  const long type = static_cast<long>(s.f_type);
  if (type == TMPFS_MAGIC || type == RAMFS_MAGIC) return DRIVE_RAMDISK;
  if (type == NFS_SUPER_MAGIC || type == kSmbMagic || type == kCifsMagic || type == kSmb2Magic) return DRIVE_REMOTE;
  return DRIVE_FIXED;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A loop device over one of the card images the drive table lists counts as that card's drive.
bool BacksCardImage(const fs::path& diskDir, const DriveSources& sources) {
  const std::string backing = ReadFirstLine(diskDir / "loop" / "backing_file");
  if (backing.empty()) return false;
  std::error_code ec;
  // Compares the files themselves, so an image reached through a link or by another spelling
  // matches. An error gives false and the next image is tried.
  for (const std::string& image : sources.images)
    if (fs::equivalent(backing, image, ec)) return true;
  return false;
}

uint32_t TypeOfDisk(const fs::path& diskDir, const DriveSources& sources) {
  const std::string name = diskDir.filename().string();
  // The names are tested before the removable flag, because an optical drive may report 1 there as
  // well and has to stay DRIVE_CDROM.
  if (StartsWith(name, "ram") || StartsWith(name, "zram")) return DRIVE_RAMDISK;
  if (StartsWith(name, "sr")) return DRIVE_CDROM;
  if (StartsWith(name, "loop")) return BacksCardImage(diskDir, sources) ? DRIVE_REMOVABLE : DRIVE_FIXED;
  const bool mmc = StartsWith(name, "mmcblk") && name.find("boot") == std::string::npos &&
                   name.find("rpmb") == std::string::npos;
  if (mmc || ReadFirstLine(diskDir / "removable") == "1") return DRIVE_REMOVABLE;
  return DRIVE_FIXED;
}

}  // namespace

uint32_t GetDriveType(const std::string& path, const DriveSources& sources) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return DRIVE_NO_ROOT_DIR;
  const fs::path link = fs::path(sources.sysRoot) / "dev" / "block" /
                        (std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev)));
  std::error_code ec;
  // The link has to be resolved first: the parent of the link itself would be dev/block, not the
  // disk's directory.
  fs::path device = fs::canonical(link, ec);
  if (ec) return TypeOfFileSystemWithoutDisk(path);
  // a partition's directory lies inside its disk's
  if (fs::exists(device / "partition")) device = device.parent_path();
  return TypeOfDisk(device, sources);
}

std::optional<char> DriveLetterOf(const std::string& path, const DriveSources& sources) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  for (const Drive& drive : DriveTable::Scan(sources)) {
    for (const std::string& device : DriveBlockDevices(drive, sources, false)) {
      struct stat dev{};
      // st_rdev is the number of the device node itself, st_dev that of the file system holding
      // path. They are equal when path lies on that device.
      if (::stat(device.c_str(), &dev) == 0 && S_ISBLK(dev.st_mode) && dev.st_rdev == st.st_dev) return drive.letter;
    }
  }
  return std::nullopt;
}

}  // namespace platform
