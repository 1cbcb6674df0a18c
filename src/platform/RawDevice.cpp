#include "platform/RawDevice.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/RawDeviceFaults.h"

namespace platform {
AlignedBuffer AllocateAligned(size_t size) {
  void* p = nullptr;
  if (::posix_memalign(&p, kDirectAlignment, size ? size : kDirectAlignment) != 0) return nullptr;
  std::memset(p, 0, size);
  return AlignedBuffer(static_cast<uint8_t*>(p));
}

RawDevice::~RawDevice() { Close(); }

bool RawDevice::Fail(int error) {
  error_ = error;
  return false;
}

bool RawDevice::Open(const std::string& path, Access access, uint64_t base, bool direct) {
  Close();
  if (int e = faults::OpenFault(path, access == Access::Exclusive)) return Fail(e);
  int flags = O_CLOEXEC | (access == Access::ReadOnly ? O_RDONLY : O_RDWR);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Fail(errno);
  const bool block = S_ISBLK(st.st_mode);
  if (!block && !S_ISREG(st.st_mode)) return Fail(ENODEV);
  if (block && access == Access::Exclusive) flags |= O_EXCL;
  if (block && direct) flags |= O_DIRECT;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return Fail(errno);
  descriptor_ = std::shared_ptr<const int>(new int(fd), [](const int* d) {
    ::close(*d);
    delete d;
  });
  fd_ = fd;
  path_ = path;
  base_ = base;
  position_ = 0;
  block_ = block;
  direct_ = block && direct;
  error_ = 0;
  return true;
}

bool RawDevice::OpenDuplicate(const RawDevice& other) {
  Close();
  if (other.fd_ < 0) return Fail(EBADF);
  if (int e = faults::OpenFault(other.path_, false)) return Fail(e);
  // The descriptor is shared, not duplicated: every transfer names its own position, so a duplicate
  // would add nothing but two system calls to each card file's opening and closing.
  descriptor_ = other.descriptor_;
  fd_ = other.fd_;
  path_ = other.path_;
  base_ = other.base_;
  position_ = 0;
  block_ = other.block_;
  direct_ = other.direct_;
  error_ = 0;
  return true;
}

void RawDevice::Close() {
  descriptor_.reset();  // the last handle on the descriptor closes it
  fd_ = -1;
  block_ = direct_ = false;
  position_ = base_ = 0;
}

std::optional<uint64_t> RawDevice::Size() {
  if (fd_ < 0) {
    Fail(EBADF);
    return std::nullopt;
  }
  if (int e = faults::MediumFault(path_)) {
    Fail(e);
    return std::nullopt;
  }
  uint64_t bytes = 0;
  if (block_) {
    if (::ioctl(fd_, BLKGETSIZE64, &bytes) != 0) {
      Fail(errno);
      return std::nullopt;
    }
  } else {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
      Fail(errno);
      return std::nullopt;
    }
    bytes = static_cast<uint64_t>(st.st_size);
  }
  return bytes > base_ ? bytes - base_ : 0;
}

int64_t RawDevice::Transfer(void* buffer, size_t count, bool write) {
  if (fd_ < 0) return Fail(EBADF), -1;
  faults::CountTransfer(path_);
  if (write) {
    int rule = faults::WriteFault(path_);
    if (rule > 0) return Fail(rule), -1;
    if (rule < 0) count /= 2;  // an injected short write
  } else if (int e = faults::MediumFault(path_)) {
    return Fail(e), -1;
  }
  // A drive ends where it ends; an image file would grow instead. Writes to an image stop at its end
  // as they do on a device: short when they run past it, refused when they start at or behind it.
  if (write && !block_ && count > 0) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return Fail(errno), -1;
    const uint64_t end = static_cast<uint64_t>(st.st_size);
    const uint64_t at = base_ + position_;
    if (at >= end) return Fail(ENOSPC), -1;
    if (count > end - at) count = static_cast<size_t>(end - at);
  }

  // O_DIRECT needs aligned memory; callers' buffers go through an aligned copy.
  AlignedBuffer bounce;
  char* io = static_cast<char*>(buffer);
  if (direct_ && (reinterpret_cast<uintptr_t>(buffer) % kDirectAlignment) != 0) {
    bounce = AllocateAligned(count);
    if (!bounce) return Fail(ENOMEM), -1;
    io = reinterpret_cast<char*>(bounce.get());
    if (write) std::memcpy(io, buffer, count);
  }

  size_t done = 0;
  while (done < count) {
    const off_t at = static_cast<off_t>(base_ + position_ + done);
    ssize_t n = write ? ::pwrite(fd_, io + done, count - done, at) : ::pread(fd_, io + done, count - done, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      position_ += done;
      return -1;
    }
    if (n == 0) break;  // end of the device
    done += static_cast<size_t>(n);
  }
  if (!write && bounce) std::memcpy(buffer, io, done);
  if (write) faults::NoteWrite(path_, base_ + position_, done);
  position_ += done;
  return static_cast<int64_t>(done);
}

int64_t RawDevice::Read(void* buffer, size_t count) { return Transfer(buffer, count, false); }

int64_t RawDevice::Write(const void* buffer, size_t count) {
  return Transfer(const_cast<void*>(buffer), count, true);
}

bool RawDevice::Sync() {
  if (fd_ < 0) return Fail(EBADF);
  if (int e = faults::MediumFault(path_)) return Fail(e);
  if (::fsync(fd_) != 0) return Fail(errno);
  faults::NoteSync(path_);
  return true;
}

bool RawDevice::FlushBuffers() {
  if (!Sync()) return false;
  // Dropping the cache needs CAP_SYS_ADMIN; a user in the disk group has synced all the same.
  if (block_ && ::ioctl(fd_, BLKFLSBUF, 0) != 0 && errno != EPERM && errno != EACCES) return Fail(errno);
  return true;
}

}  // namespace platform
