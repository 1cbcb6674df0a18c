/*
 * Looks up one path, or lists a folder by name ending, and describes each hit in the same way.
 * Both routes open the folder and hand its descriptor with a bare entry name to Describe, which
 * joins stat data with the FAT attribute bits where the file system has them. A file that cannot
 * be examined is left out instead of being reported as an error.
 */
#include "platform/FindFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <memory>

namespace platform {
namespace {

// The FAT attributes of a file on a vfat mount; none on any other file system.
std::optional<uint32_t> FatAttributes(int dirFd, const char* name) {
  const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  uint32_t attributes = 0;
  // A refused ioctl, whatever the reason, counts as "not FAT", and Describe then judges by the
  // permission bits.
  const bool onFat = ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) == 0;
  ::close(fd);
  if (!onFat) return std::nullopt;
  return attributes;
}

std::optional<FoundFile> Describe(int dirFd, const char* name) {
  struct stat st{};
  // Flags of 0 follow symbolic links: a link to a folder is described as a folder, and a dangling
  // link gives none.
  if (::fstatat(dirFd, name, &st, 0) != 0) return std::nullopt;
  FoundFile f;
  f.name = name;
  if (S_ISDIR(st.st_mode)) {
    f.attributes = FILE_ATTRIBUTE_DIRECTORY;
    // A folder returns early, with size 0 and no read-only or hidden bit.
    return f;
  }
  f.size = static_cast<uint64_t>(st.st_size);
  if (S_ISREG(st.st_mode)) f.attributes |= FILE_ATTRIBUTE_ARCHIVE;
  if (const std::optional<uint32_t> fat = FatAttributes(dirFd, name)) {
    // The driver's archive bit is not taken over, because every regular file already has it: a FAT
    // value of 0x01 gives 0x21 here.
    f.attributes |= *fat & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  } else if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    f.attributes |= FILE_ATTRIBUTE_READONLY;
  }
  return f;
}

bool EndsWithNoCase(const std::string& name, const std::string& suffix) {
  if (name.size() < suffix.size()) return false;
  // For "CLIP.AVI" and ".avi" the comparison starts at index 4. An empty suffix matches every
  // name.
  const size_t at = name.size() - suffix.size();
  for (size_t i = 0; i < suffix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(name[at + i])) != std::tolower(static_cast<unsigned char>(suffix[i])))
      return false;
  }
  return true;
}

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

std::optional<FoundFile> FindFile(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::string folder = ".", name = path;
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) {
    // For "/a.avi" the part before the slash is empty, so the root must be named outright;
    // "rec/a.avi" splits into "rec" and "a.avi".
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
  if (name.empty()) return std::nullopt;
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return std::nullopt;
  std::optional<FoundFile> f = Describe(dirFd, name.c_str());
  ::close(dirFd);
  return f;
}

std::vector<FoundFile> FindFiles(const std::string& folder, const std::string& suffix) {
  std::vector<FoundFile> found;
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return found;
  // This descriptor belongs to the directory stream and is closed with it, so it must not be
  // closed separately.
  const int dirFd = ::dirfd(dir.get());
  while (const dirent* e = ::readdir(dir.get())) {
    if (!EndsWithNoCase(e->d_name, suffix)) continue;
    if (std::optional<FoundFile> f = Describe(dirFd, e->d_name)) found.push_back(std::move(*f));
  }
  return found;
}

}  // namespace platform
