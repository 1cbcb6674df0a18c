/*
 * Finds sizes through stat first, so that a regular file or a missing path is settled without
 * opening anything. Block devices are asked by ioctl, with sysfs as the fallback.
 */
#include "platform/DiskSize.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/RawDeviceFaults.h"

namespace platform {

bool DiskPresent(const std::string& path) {
  struct stat st {};
  if (faults::MediumFault(path) || ::stat(path.c_str(), &st) != 0) return false;
  // A regular file counts even when it is empty, but a block device must report more than 0 bytes:
  // a reader with an empty slot still has its device node.
  return S_ISREG(st.st_mode) || (S_ISBLK(st.st_mode) && DiskSizeBytes(path).value_or(0) > 0);
}

std::optional<uint64_t> DiskSizeBytes(const std::string& path) {
  struct stat st {};
  if (faults::MediumFault(path) || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  if (S_ISREG(st.st_mode)) return static_cast<uint64_t>(st.st_size);
  if (!S_ISBLK(st.st_mode)) return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    uint64_t bytes = 0;
    const bool ok = ::ioctl(fd, BLKGETSIZE64, &bytes) == 0;
    ::close(fd);
    // A failed ioctl falls through to sysfs just as a failed open does.
    if (ok) return bytes;
  }
  // Without the rights to open the disk, sysfs still tells its size in 512-byte units.
  std::ifstream in("/sys/dev/block/" + std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev)) +
                   "/size");
  uint64_t units = 0;
  if (!(in >> units)) return std::nullopt;
  return units * 512;
}

std::optional<uint64_t> MountedVolumeBytes(const std::string& path) {
  struct statvfs st {};
  if (path.empty() || ::statvfs(path.c_str(), &st) != 0) return std::nullopt;
  // f_blocks counts in units of f_frsize, not f_bsize.
  return static_cast<uint64_t>(st.f_blocks) * static_cast<uint64_t>(st.f_frsize);
}

}  // namespace platform
