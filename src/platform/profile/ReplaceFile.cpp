#include "platform/profile/ReplaceFile.h"

#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace platform {
namespace {

constexpr mode_t kPermissionBits = 07777;

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

// The first write of a settings file: there is nothing to lose, and the file gets the permissions
// an ordinary new file gets.
bool CreateInPlace(const std::string& path, std::string_view bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = (std::fflush(f) == 0) && ok;
  return (std::fclose(f) == 0) && ok;
}

// What the old file has that the new one must take over.
struct Kept {
  struct stat status {};
  std::optional<uint32_t> fatAttributes;
};

// Opening the old file for writing, as the in-place write did, refuses a read-only file (a rename
// would replace it regardless).
std::optional<Kept> KeptOfWritable(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  Kept kept;
  bool ok = ::fstat(fd, &kept.status) == 0 && S_ISREG(kept.status.st_mode);
  uint32_t attributes = 0;
  if (ok && ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) == 0) kept.fatAttributes = attributes;
  ::close(fd);
  if (!ok) return std::nullopt;
  return kept;
}

bool TakeOver(int fd, const Kept& kept) {
  struct stat made {};
  if (::fstat(fd, &made) != 0) return false;
  // the owner only where this process may give it (root, or the file was ours anyway)
  if (made.st_uid != kept.status.st_uid || made.st_gid != kept.status.st_gid)
    (void)::fchown(fd, kept.status.st_uid, kept.status.st_gid);
  if ((made.st_mode & kPermissionBits) != (kept.status.st_mode & kPermissionBits) &&
      ::fchmod(fd, kept.status.st_mode & kPermissionBits) != 0)
    return false;
  if (kept.fatAttributes) {
    uint32_t attributes = *kept.fatAttributes;
    if (::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &attributes) != 0) return false;
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

bool ReplaceFileContents(const std::string& path, std::string_view bytes) {
  // a link to the settings file stays a link: the file it names is the one replaced
  std::string target = path;
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0) return errno == ENOENT && CreateInPlace(path, bytes);
  if (S_ISLNK(link.st_mode)) {
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return errno == ENOENT && CreateInPlace(path, bytes);
    target = resolved;
  }
  const std::optional<Kept> kept = KeptOfWritable(target);
  if (!kept) return false;

  std::string made = target + ".XXXXXX";
  const int fd = ::mkostemp(made.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes) && TakeOver(fd, *kept) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(made.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(made.c_str());
    return false;
  }
  SyncFolder(FolderOf(target));
  return true;
}

}  // namespace platform
