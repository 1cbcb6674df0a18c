#include "storage/card/QDiskFileIO.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/DriveTable.h"
#include "platform/Trace.h"

using platform::kSectorSize;

namespace {

std::atomic<CardFileSystemHook*> g_cardFileSystem{nullptr};

constexpr int kMaxDriveNumber = platform::kMaxDrives - 1;

}  // namespace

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
  std::lock_guard lock(m_deviceLock);
  return reinterpret_cast<intptr_t>(m_hDevice.get());
}

int32_t QDiskFileIO::Close() {
  bool flushed = true;
  {
    std::lock_guard lock(m_deviceLock);
    if (!m_hDevice) return 0;
    flushed = CloseDeviceLocked();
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
  return m_hDevice != nullptr;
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
  return SeekDeviceLocked(sector, 0, nullptr) && ReadDeviceLocked(buffer, static_cast<uint32_t>(span));
}

uint32_t QDiskFileIO::Read(void* destination, uint32_t count) {
  std::lock_guard lock(m_deviceLock);
  if (!m_hDevice) return 0;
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
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[span]);
    if (!ReadSpan(s, buffer.get(), span)) return 0;
    std::memcpy(out, buffer.get() + r, count);
  }
  m_position += count;
  return count;
}

int32_t QDiskFileIO::Write(const void* source, uint32_t count) {
  std::lock_guard lock(m_deviceLock);
  if (!m_hDevice) return -1;
  if (m_position > m_size || count > m_size - m_position) return -1;
  // The bytes go to the file's own sectors at base + position (where SeekSector put the drive), never
  // to wherever an earlier read left the drive.
  const uint64_t address = m_base + m_position;
  if (address % kSectorSize != 0 || count % kSectorSize != 0) return -1;
  if (!SeekDeviceLocked(address, 0, nullptr) || !WriteDeviceLocked(source, count)) return -1;
  // the cached sector may hold what was just overwritten
  if (m_cachedSector >= 0 && static_cast<uint64_t>(m_cachedSector) >= address &&
      static_cast<uint64_t>(m_cachedSector) < address + count) {
    m_cachedSector = -1;
  }
  return static_cast<int32_t>(count);
}

int64_t QDiskFileIO::SeekSector(int64_t offset, uint32_t origin) {
  std::lock_guard lock(m_deviceLock);
  if (!m_hDevice) return -1;
  // Only positions inside the file: a position before it would let the next Write reach the end of
  // the recording in front of it.
  if (offset < 0 || static_cast<uint64_t>(offset) > m_size) return -1;
  const uint64_t address = m_base + static_cast<uint64_t>(offset);
  if (address % kSectorSize != 0) return 0;
  m_position = static_cast<uint64_t>(offset);
  return SeekDeviceLocked(address, origin, nullptr) ? offset : -1;
}

bool QDiskFileIO::OpenDevice(int driveNumber, platform::RawDevice::Access access) {
  std::lock_guard lock(m_deviceLock);
  int error = 0;
  std::unique_ptr<platform::RawDevice> device;
  if (m_hDevice) {
    error = EBUSY;  // the object must be closed first
  } else if (driveNumber < 0 || driveNumber > kMaxDriveNumber) {
    error = ENODEV;
  } else if (const auto drive = platform::DriveTable::FindByNumber(driveNumber); !drive) {
    error = ENODEV;
  } else {
    device = std::make_unique<platform::RawDevice>();
    if (!device->Open(drive->diskPath, access)) error = device->LastError();
  }
  if (error) {
    m_lastError = error;
    KRB_TRACE("QDiskFileIO::OpenDevice - CreateFile GetLastError= %x\n", static_cast<unsigned>(error));
    return false;
  }
  m_hDevice = std::move(device);
  m_written = false;
  m_lastError = 0;
  return true;
}

bool QDiskFileIO::CloseDeviceLocked() {
  if (!m_hDevice) return true;
  // only a handle that wrote has anything to flush; card files are mostly read
  bool flushed = true;
  if (m_written && !m_hDevice->Sync()) {
    m_lastError = m_hDevice->LastError();
    flushed = false;
  }
  m_hDevice.reset();
  m_written = false;
  return flushed;
}

void QDiskFileIO::CloseDevice() {
  std::lock_guard lock(m_deviceLock);
  CloseDeviceLocked();
}

bool QDiskFileIO::ReadDeviceLocked(void* buffer, uint32_t count) {
  if (!m_hDevice) return false;
  const int64_t done = m_hDevice->Read(buffer, count);
  if (done == static_cast<int64_t>(count)) return true;
  m_lastError = done < 0 ? m_hDevice->LastError() : EIO;
  KRB_TRACE("QDiskFileIO::ReadDevice - ReadFile GetLastError= %x\n", static_cast<unsigned>(m_lastError));
  return false;
}

bool QDiskFileIO::WriteDeviceLocked(const void* buffer, uint32_t count) {
  if (!m_hDevice) {
    KRB_TRACE("QDiskFileIO::WriteDevice - m_hDevice == INVALID_HANDLE_VALUE\n");
    return false;
  }
  m_written = true;
  const int64_t done = m_hDevice->Write(buffer, count);
  if (done == static_cast<int64_t>(count)) return true;
  m_lastError = done < 0 ? m_hDevice->LastError() : EIO;
  KRB_TRACE("QDiskFileIO::WriteDevice - WriteDevice GetLastError= %x\n", static_cast<unsigned>(m_lastError));
  return false;
}

bool QDiskFileIO::SeekDeviceLocked(uint64_t address, uint32_t origin, int64_t* newPosition) {
  if (!m_hDevice) return false;
  if (address % kSectorSize != 0) {
    address -= address % kSectorSize;
    KRB_TRACE("QDiskFileIO::WriteDevice - repair address = %x\n", static_cast<uint32_t>(address));
  }
  // only positioning from the start of the drive is supported
  if (origin != 0) {
    m_lastError = EINVAL;
    KRB_TRACE("QDiskFileIO::WriteDevice - address = %x error=%x\n", static_cast<uint32_t>(address),
              static_cast<unsigned>(EINVAL));
    return false;
  }
  m_hDevice->Seek(address);
  if (newPosition) *newPosition = static_cast<int64_t>(address);
  return true;
}

bool QDiskFileIO::ReadDevice(void* buffer, uint32_t count) {
  std::lock_guard lock(m_deviceLock);
  return ReadDeviceLocked(buffer, count);
}

bool QDiskFileIO::WriteDevice(const void* buffer, uint32_t count) {
  std::lock_guard lock(m_deviceLock);
  return WriteDeviceLocked(buffer, count);
}

bool QDiskFileIO::SeekDevice(uint64_t address, uint32_t origin, int64_t* newPosition) {
  std::lock_guard lock(m_deviceLock);
  return SeekDeviceLocked(address, origin, newPosition);
}
