/*
 * Marks a file hidden through the FAT ioctls, using one descriptor for both calls.
 */
#include "platform/profile/FileAttributes.h"

#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

bool SetHiddenAttribute(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  uint32_t attributes = 0;
  // The read serves only as a probe: its value is overwritten, and its failure skips the set.
  bool onFat = ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) == 0;
  attributes = ATTR_HIDDEN;
  bool ok = onFat && ::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &attributes) == 0;
  ::close(fd);
  return ok;
}

}  // namespace platform
