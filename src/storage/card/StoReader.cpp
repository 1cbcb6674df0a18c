#include "storage/card/StoReader.h"

#include <cerrno>

#include "platform/DriveTable.h"
#include "platform/Trace.h"

using platform::kSectorSize;

CStoReader::CStoReader() = default;

CStoReader::~CStoReader() { CloseDevice(); }

bool CStoReader::OpenDevice(int driveNumber, platform::RawDevice::Access access) {
  if (m_hDevice) {
    KRB_TRACE("CStoReader::OpenDevice() - device already open\n");
    m_lastError = EBUSY;
    return false;
  }
  const auto drive = platform::DriveTable::FindByNumber(driveNumber);
  if (!drive) {
    m_lastError = ENODEV;
    return false;
  }
  auto device = std::make_unique<platform::RawDevice>();
  if (!device->Open(drive->diskPath, access)) {
    m_lastError = device->LastError();
    return false;
  }
  m_hDevice = std::move(device);
  m_lastError = 0;
  return true;
}

bool CStoReader::CloseDevice() {
  if (!m_hDevice) return true;
  const bool flushed = m_hDevice->FlushBuffers();
  if (!flushed) m_lastError = m_hDevice->LastError();
  m_hDevice.reset();
  return flushed;
}

uint64_t CStoReader::DeviceSize() {
  if (!m_hDevice) return 0;
  return m_hDevice->Size().value_or(0);
}

bool CStoReader::SeekDevice(uint64_t address, uint32_t origin, int64_t* newPosition) {
  if (!m_hDevice) return false;
  // 1. the drive's size (the geometry query)
  const auto size = m_hDevice->Size();
  if (!size) {
    m_lastError = m_hDevice->LastError();
    return false;
  }
  // 2. range: the disk size itself is still a valid position
  if (static_cast<int64_t>(address) < 0 || address > *size) return false;
  // 3. whole sectors only
  if (address % kSectorSize != 0) {
    address -= address % kSectorSize;
    KRB_TRACE("repair address = %x\n", static_cast<uint32_t>(address));
  }
  // 4. only positioning from the start of the drive is supported
  if (origin != 0) {
    m_lastError = EINVAL;
    KRB_TRACE("address = %x error=%x\n", static_cast<uint32_t>(address), static_cast<unsigned>(EINVAL));
    return false;
  }
  m_hDevice->Seek(address);
  // 5.
  if (newPosition) *newPosition = static_cast<int64_t>(address);
  return true;
}

bool CStoReader::ReadDevice(void* buffer, uint32_t count) {
  if (!m_hDevice || count % kSectorSize != 0) return false;
  const int64_t done = m_hDevice->Read(buffer, count);
  if (done < 0) m_lastError = m_hDevice->LastError();
  return done == static_cast<int64_t>(count);
}

bool CStoReader::WriteDevice(const void* buffer, uint32_t count) {
  if (!m_hDevice) {
    KRB_TRACE("m_hDevice == INVALID_HANDLE_VALUE\n");
    return false;
  }
  if (count % kSectorSize != 0) {
    m_lastError = EINVAL;
    KRB_TRACE("WriteDevice GetLastError= %x\n", static_cast<unsigned>(m_lastError));
    return false;
  }
  const int64_t done = m_hDevice->Write(buffer, count);
  if (done != static_cast<int64_t>(count)) {
    m_lastError = done < 0 ? m_hDevice->LastError() : EIO;
    KRB_TRACE("WriteDevice GetLastError= %x\n", static_cast<unsigned>(m_lastError));
    return false;
  }
  return true;
}
