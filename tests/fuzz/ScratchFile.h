// A fuzz target's scratch file in memory (memfd): it has a path to open, /proc/self/fd/N, but no name
// in any folder, so nothing is left behind however the run ends, a crash or a time-out included. It is
// sparse like a file on disk, and a sync costs nothing.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <string>

class ScratchFile {
 public:
  explicit ScratchFile(const char* name) : fd_(::memfd_create(name, MFD_CLOEXEC)) {
    if (fd_ >= 0) path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~ScratchFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Empty when no file could be made.
  const std::string& Path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};
