#include "platform/ProgramFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace platform {
namespace {

constexpr const char* kSelf = "/proc/self/exe";
// The name the program copies itself under when its own path tells none.
constexpr const char* kFallbackProgramName = "YDTPlayer.exe";
constexpr size_t kCopyChunkBytes = 1 << 20;  // bytes moved per call

std::mutex& OverrideLock() {
  static std::mutex lock;
  return lock;
}

std::optional<std::string>& Override() {
  static std::optional<std::string> path;
  return path;
}

std::string FileNameOf(const std::string& path) {
  // A path without a separator after its first character names no file of its own.
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 >= path.size()) return kFallbackProgramName;
  return path.substr(slash + 1);
}

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Copies from in to out in the kernel, from both files' positions on; true when in's end was reached.
// False leaves both positions behind what was copied, for a copy by other means to go on from. A file
// that tells no size (as those of /proc do) is left to the other means: its end is not known.
bool KernelCopiedToEnd(int in, int out) {
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return false;
  for (;;) {
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kCopyChunkBytes, 0);
    if (n > 0) continue;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    return ::lseek(in, 0, SEEK_CUR) >= st.st_size;
  }
}

// Copies the rest of in to out through a buffer.
bool CopiedThroughBuffer(int in, int out) {
  std::vector<char> buffer(kCopyChunkBytes);
  for (;;) {
    const ssize_t r = ::read(in, buffer.data(), buffer.size());
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) return true;
    if (!WriteAll(out, buffer.data(), static_cast<size_t>(r))) return false;
  }
}

}  // namespace

void SetProgramFileOverride(const std::optional<std::string>& path) {
  std::lock_guard<std::mutex> guard(OverrideLock());
  Override() = path;
}

ProgramFile RunningProgram() {
  {
    std::lock_guard<std::mutex> guard(OverrideLock());
    if (Override()) return {*Override(), FileNameOf(*Override())};
  }
  std::vector<char> target(4096);
  const ssize_t n = ::readlink(kSelf, target.data(), target.size() - 1);
  const std::string path = n > 0 ? std::string(target.data(), static_cast<size_t>(n)) : std::string();
  return {kSelf, FileNameOf(path)};
}

bool PrivateTempCopy::CopyFrom(const std::string& source) {
  Remove();
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/krbviewer-program-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int out = ::mkstemp(name.data());  // mode 0600, a name nobody else can have chosen
  if (out < 0) return false;
  path_ = name.data();
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  bool ok = in >= 0;
  // The kernel copies the bytes itself where both files allow it, with no buffer in between; where
  // it cannot, or stops short of the end the file had, a buffer copies the rest.
  if (ok && !KernelCopiedToEnd(in, out)) ok = CopiedThroughBuffer(in, out);
  if (in >= 0) ::close(in);
  if (::close(out) != 0) ok = false;
  if (!ok) Remove();
  return ok;
}

void PrivateTempCopy::Remove() {
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}

}  // namespace platform
