/*
 * Deletes files and changes their attribute bits through Linux calls. Deletion looks the path up
 * with FindFile first, so a missing file, a folder or a read-only file gets its own errno before
 * unlink is reached. An attribute change opens the file once and tries the FAT ioctls on that
 * descriptor, then falls back to permission bits on the same descriptor.
 */
#include "platform/FileAttributes.h"

#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/FindFile.h"

namespace platform {
namespace {

constexpr uint32_t kSettableAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool SetFatAttributes(int fd, uint32_t attributes) {
  uint32_t current = 0;
  if (::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &current) != 0) return false;
  // A request of 0x11 on a file holding 0x20 writes 0x01: the directory bit is masked out, and
  // archive is cleared because it was not asked for.
  uint32_t next = (current & ~kSettableAttributes) | (attributes & kSettableAttributes);
  return ::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &next) == 0;
}

bool SetWritePermission(int fd, bool readOnly) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  mode_t mode = st.st_mode & 07777;
  // Mode 0664 becomes 0444, and clearing read-only then gives 0644, since only the owner's write
  // bit comes back.
  mode = readOnly ? (mode & ~kAnyWrite) : (mode | S_IWUSR);
  return ::fchmod(fd, mode) == 0;
}

}  // namespace

bool DeleteFile(const std::string& path) {
  const std::optional<FoundFile> found = FindFile(path);
  if (!found) {
    errno = ENOENT;
    return false;
  }
  if (found->attributes & FILE_ATTRIBUTE_DIRECTORY) {
    errno = EISDIR;
    return false;
  }
  // On Linux, unlink checks write permission on the folder, not on the file, so a read-only file
  // has to be refused here.
  if (found->attributes & FILE_ATTRIBUTE_READONLY) {
    errno = EACCES;
    return false;
  }
  return ::unlink(path.c_str()) == 0;
}

bool SetFileAttributes(const std::string& path, uint32_t attributes) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) return false;
  if (SetFatAttributes(file.get(), attributes)) return true;
  if (errno != ENOTTY && errno != EINVAL) return false;  // a vfat mount that refused the change
  return SetWritePermission(file.get(), (attributes & FILE_ATTRIBUTE_READONLY) != 0);
}

}  // namespace platform
