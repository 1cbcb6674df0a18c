// A card, or a card image file, opened for whole-sector transfers at byte addresses. A device opened with
// a base offset is a window onto the file from that offset on: how a partition of an image is reached.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace platform {

constexpr uint32_t kSectorSize = 512;
constexpr size_t kDirectAlignment = 4096;  // what transfers that bypass the page cache need of memory

// Zeroed memory aligned for transfers that bypass the page cache; null when there is none.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
using AlignedBuffer = std::unique_ptr<uint8_t, FreeDeleter>;
AlignedBuffer AllocateAligned(size_t size);

class RawDevice {
 public:
  enum class Access { ReadOnly, ReadWrite, Exclusive };  // Exclusive: read-write, refused while mounted

  RawDevice() = default;
  ~RawDevice();
  RawDevice(const RawDevice&) = delete;
  RawDevice& operator=(const RawDevice&) = delete;

  // direct bypasses the page cache on block devices (the speed test); images stay buffered.
  bool Open(const std::string& path, Access access, uint64_t base = 0, bool direct = false);
  // A handle of its own on what other has open (at position 0, sharing other's descriptor, which
  // stays open while either handle is): the same device, access and base without a path look-up.
  // False when other is not open.
  bool OpenDuplicate(const RawDevice& other);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  bool IsBlockDevice() const { return block_; }
  // errno of the last failure; EACCES or EPERM means the system denied access.
  int LastError() const { return error_; }

  // Bytes from the base to the end of the device or image; empty when the query fails.
  std::optional<uint64_t> Size();

  // The kept position, relative to the base. Seek itself checks nothing: the callers apply their rules.
  void Seek(uint64_t position) { position_ = position; }
  uint64_t Position() const { return position_; }

  // Transfers at the kept position and advances it by what was transferred. They return the number of
  // bytes transferred (short at the end of the device), or -1 on a failure.
  int64_t Read(void* buffer, size_t count);
  int64_t Write(const void* buffer, size_t count);

  bool Sync();          // data reaches the medium
  bool FlushBuffers();  // Sync, and on block devices the page cache of the device is dropped

 private:
  bool Fail(int error);
  int64_t Transfer(void* buffer, size_t count, bool write);

  std::shared_ptr<const int> descriptor_;  // closed when the last handle sharing it goes
  int fd_ = -1;
  std::string path_;
  uint64_t base_ = 0;
  uint64_t position_ = 0;
  bool block_ = false;
  bool direct_ = false;
  int error_ = 0;
};

}  // namespace platform
