#include "storage/card/QDiskFileIO.h"

#include <atomic>
#include <cstring>

using platform::kSectorSize;

namespace {

std::atomic<CardFileSystemHook*> g_cardFileSystem{nullptr};
constexpr uint64_t kSmallSpan = 4 * kSectorSize;  // unaligned reads up to this span need no allocation

}  // namespace

const SectorDeviceTraces QDiskFileIO::kTraces = {
    "QDiskFileIO::OpenDevice - CreateFile GetLastError= %x\n",
    "QDiskFileIO::ReadDevice - ReadFile GetLastError= %x\n",
    "QDiskFileIO::WriteDevice - m_hDevice == INVALID_HANDLE_VALUE\n",
    "QDiskFileIO::WriteDevice - WriteDevice GetLastError= %x\n",
    "QDiskFileIO::WriteDevice - repair address = %x\n",
    "QDiskFileIO::WriteDevice - address = %x error=%x\n",
};

CardFileSystemHook* RegisterCardFileSystem(CardFileSystemHook* fileSystem) {
  return g_cardFileSystem.exchange(fileSystem);
}
CardFileSystemHook* RegisteredCardFileSystem() { return g_cardFileSystem.load(); }

QDiskFileIO::QDiskFileIO() = default;

// A card file that goes without Close still leaves the list of open card files, which would otherwise
// keep a pointer to the freed object for the card file system to use when the card is let go.
QDiskFileIO::~QDiskFileIO() {
  CloseDevice();
  if (CardFileSystemHook* fileSystem = RegisteredCardFileSystem()) fileSystem->CloseFile(this);
}

intptr_t QDiskFileIO::Open(const std::string& name, const std::string& mode) {
  char m;
  if (!mode.empty() && mode[0] == 'w') {
    m = 'w';
  } else if (!mode.empty() && mode[0] == 'r') {
    m = 'r';
  } else {
    return 0;
  }
  CardFileSystemHook* fileSystem = RegisteredCardFileSystem();
  if (!fileSystem || IsOpen()) return 0;
  if (fileSystem->OpenFile(name, this, m) != 0) return 0;
  return reinterpret_cast<intptr_t>(this);
}

int32_t QDiskFileIO::Close() {
  bool flushed = true;
  {
    std::lock_guard lock(m_deviceLock);
    if (!m_device.IsDeviceOpen()) return 0;
    flushed = m_device.CloseDevice();
    m_base = 0;
    m_position = 0;
    m_cachedSector = -1;
  }
  // not under the device lock: the card file system takes its list lock first and then a file's
  // device lock (when it opens a file or lets the card go)
  if (CardFileSystemHook* fileSystem = RegisteredCardFileSystem()) fileSystem->CloseFile(this);
  // what was written and did not reach the card is not written
  return flushed ? 0 : -1;
}

bool QDiskFileIO::IsOpen() {
  std::lock_guard lock(m_deviceLock);
  return m_device.IsDeviceOpen();
}

int32_t QDiskFileIO::Error() {
  std::lock_guard lock(m_deviceLock);
  return m_device.LastError();
}

void QDiskFileIO::SetRange(uint64_t base, uint32_t size) {
  m_base = base;
  m_size = size;
  m_position = 0;
}

int64_t QDiskFileIO::Seek(int64_t offset, int32_t origin) {
  // a target below 0 stays at 0; one at or past the size becomes the size
  auto clamp = [this](int64_t target) -> uint64_t {
    if (target < 0) return 0;
    return static_cast<uint64_t>(target) >= m_size ? m_size : static_cast<uint64_t>(target);
  };
  switch (origin) {
    case kSeekSet:
      m_position = clamp(offset);
      break;
    case kSeekCur:
      m_position = clamp(static_cast<int64_t>(m_position) + offset);
      break;
    case kSeekEnd:
      m_position = m_size;  // the offset is not added
      break;
    default:
      break;
  }
  return static_cast<int64_t>(m_position);
}

int64_t QDiskFileIO::Position(int32_t which) {
  return which == kSeekEnd ? static_cast<int64_t>(m_size) : static_cast<int64_t>(m_position);
}

bool QDiskFileIO::ReadSpan(uint64_t sector, uint8_t* buffer, uint64_t span) {
  return m_device.ReadAt(sector, buffer, static_cast<uint32_t>(span));
}

uint32_t QDiskFileIO::Read(void* destination, uint32_t count) {
  std::lock_guard lock(m_deviceLock);
  if (!m_device.IsDeviceOpen()) return 0;
  auto* out = static_cast<uint8_t*>(destination);
  const uint64_t a = m_base + m_position;
  const uint64_t r = a % kSectorSize;
  const uint64_t s = a - r;
  const uint64_t span = (r + count + kSectorSize - 1) / kSectorSize * kSectorSize;
  if (span > UINT32_MAX) return 0;

  if (m_cachedSector >= 0 && static_cast<uint64_t>(m_cachedSector) == s && r + count <= kSectorSize) {
    std::memcpy(out, m_cache + r, count);
  } else if (r == 0 && count == span) {
    // aligned whole sectors go straight into the destination; the cache is not touched
    if (!ReadSpan(s, out, span)) return 0;
  } else if (span == kSectorSize) {
    m_cachedSector = -1;
    if (!ReadSpan(s, m_cache, span)) return 0;
    m_cachedSector = static_cast<int64_t>(s);
    std::memcpy(out, m_cache + r, count);
  } else {
    // a few sectors (a chunk header, an index entry across a sector's end) go through the stack
    uint8_t small[kSmallSpan];
    std::unique_ptr<uint8_t[]> large(span > kSmallSpan ? new uint8_t[span] : nullptr);
    uint8_t* buffer = large ? large.get() : small;
    if (!ReadSpan(s, buffer, span)) return 0;
    std::memcpy(out, buffer + r, count);
  }
  m_position += count;
  return count;
}

int32_t QDiskFileIO::Write(const void* source, uint32_t count) {
  std::lock_guard lock(m_deviceLock);
  if (!m_device.IsDeviceOpen()) return -1;
  if (m_position > m_size || count > m_size - m_position) return -1;
  // The bytes go to the file's own sectors at base + position (where SeekSector put the drive), never
  // to wherever an earlier read left the drive.
  const uint64_t address = m_base + m_position;
  if (address % kSectorSize != 0 || count % kSectorSize != 0) return -1;
  if (!m_device.WriteAt(address, source, count)) return -1;
  // the cached sector may hold what was just overwritten
  if (m_cachedSector >= 0 && static_cast<uint64_t>(m_cachedSector) >= address &&
      static_cast<uint64_t>(m_cachedSector) < address + count) {
    m_cachedSector = -1;
  }
  return static_cast<int32_t>(count);
}

int64_t QDiskFileIO::SeekSector(int64_t offset, uint32_t origin) {
  std::lock_guard lock(m_deviceLock);
  if (!m_device.IsDeviceOpen()) return -1;
  // Only positions inside the file: a position before it would let the next Write reach the end of
  // the recording in front of it.
  if (offset < 0 || static_cast<uint64_t>(offset) > m_size) return -1;
  const uint64_t address = m_base + static_cast<uint64_t>(offset);
  if (address % kSectorSize != 0) return 0;
  m_position = static_cast<uint64_t>(offset);
  return m_device.SeekDevice(address, origin) ? offset : -1;
}

bool QDiskFileIO::OpenDevice(int driveNumber, platform::RawDevice::Access access) {
  std::lock_guard lock(m_deviceLock);
  return m_device.OpenDevice(driveNumber, access);
}

bool QDiskFileIO::OpenDeviceLike(const CStoReader& device) {
  std::lock_guard lock(m_deviceLock);
  return m_device.OpenDeviceLike(device);
}

void QDiskFileIO::CloseDevice() {
  std::lock_guard lock(m_deviceLock);
  m_device.CloseDevice();
}

bool QDiskFileIO::ReadDevice(void* buffer, uint32_t count) {
  std::lock_guard lock(m_deviceLock);
  return m_device.ReadDevice(buffer, count);
}

bool QDiskFileIO::WriteDevice(const void* buffer, uint32_t count) {
  std::lock_guard lock(m_deviceLock);
  return m_device.WriteDevice(buffer, count);
}

bool QDiskFileIO::SeekDevice(uint64_t address, uint32_t origin, int64_t* newPosition) {
  std::lock_guard lock(m_deviceLock);
  return m_device.SeekDevice(address, origin, newPosition);
}
