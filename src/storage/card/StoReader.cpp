/*
 * Holds one raw drive handle and moves whole sectors through it at checked byte addresses. Both
 * ways of opening install the handle only after it has opened, then reset the state that belongs
 * to it. A seek bounds the address by the cached drive size, and a transfer runs from wherever the
 * last seek left the handle. Nothing here locks, so threads sharing a reader need a lock of their
 * own.
 */
#include "storage/card/StoReader.h"

#include <cerrno>

#include "platform/DriveTable.h"
#include "platform/Trace.h"

using platform::kSectorSize;

const SectorDeviceTraces CStoReader::kTraces = {
    nullptr,
    nullptr,
    "m_hDevice == INVALID_HANDLE_VALUE\n",
    "WriteDevice GetLastError= %x\n",
    "repair address = %x\n",
    "address = %x error=%x\n",
};

// Only a reference to the traces is kept, so they must outlive the reader.
CStoReader::CStoReader(const SectorDeviceTraces& traces) : m_traces(traces) {}

// A failed flush goes unreported here; an owner that wrote learns of it only by calling
// CloseDevice itself.
CStoReader::~CStoReader() { CloseDevice(); }

bool CStoReader::Fail(int error, const char* trace) {
  m_lastError = error;
  if (trace) KRB_TRACE(trace, static_cast<unsigned>(error));
  return false;
}

bool CStoReader::OpenDevice(int driveNumber, platform::RawDevice::Access access, bool direct) {
  if (m_hDevice) return Fail(EBUSY, m_traces.openFailed);  // the device must be closed first
  if (driveNumber < 0 || driveNumber >= platform::kMaxDrives) return Fail(ENODEV, m_traces.openFailed);
  const auto drive = platform::DriveTable::FindByNumber(driveNumber);
  if (!drive) return Fail(ENODEV, m_traces.openFailed);
  auto device = std::make_unique<platform::RawDevice>();
  if (!device->Open(drive->diskPath, access, 0, direct)) return Fail(device->LastError(), m_traces.openFailed);
  m_hDevice = std::move(device);
  m_size.reset();
  m_written = false;
  m_lastError = 0;
  return true;
}

bool CStoReader::OpenDeviceLike(const CStoReader& other) {
  if (m_hDevice) return Fail(EBUSY, m_traces.openFailed);
  if (!other.m_hDevice) return Fail(EBADF, m_traces.openFailed);
  auto device = std::make_unique<platform::RawDevice>();
  if (!device->OpenDuplicate(*other.m_hDevice)) return Fail(device->LastError(), m_traces.openFailed);
  m_hDevice = std::move(device);
  // May still be empty if the other reader never needed its size; the first seek then asks the
  // drive.
  m_size = other.m_size;
  m_written = false;
  m_lastError = 0;
  return true;
}

bool CStoReader::CloseDevice() {
  if (!m_hDevice) return true;
  // only a handle that wrote has anything to flush; card files are mostly read
  const bool flushed = !m_written || m_hDevice->FlushBuffers();
  // The error must be fetched before the reset below destroys the handle that holds it.
  if (!flushed) m_lastError = m_hDevice->LastError();
  m_hDevice.reset();
  m_size.reset();
  m_written = false;
  return flushed;
}

uint64_t CStoReader::DeviceSize() {
  if (!m_hDevice) return 0;
  // A failed query leaves m_size empty, so the next call asks again.
  if (!m_size) m_size = m_hDevice->Size();
  return m_size.value_or(0);
}

bool CStoReader::SeekDevice(uint64_t address, uint32_t origin, int64_t* newPosition) {
  if (!m_hDevice) return false;
  // the drive's size (the geometry query)
  if (!m_size) m_size = m_hDevice->Size();
  const std::optional<uint64_t> size = m_size;
  if (!size) {
    m_lastError = m_hDevice->LastError();
    return false;
  }
  // the disk size itself is still a valid position
  if (static_cast<int64_t>(address) < 0 || address > *size) return false;
  // Address 1000 is lowered by 488 to 512; lowering cannot leave the range checked above.
  if (address % kSectorSize != 0) {
    address -= address % kSectorSize;
    if (m_traces.repairAddress) KRB_TRACE(m_traces.repairAddress, static_cast<uint32_t>(address));
  }
  // only positioning from the start of the drive is supported
  if (origin != 0) {
    m_lastError = EINVAL;
    if (m_traces.seekFailed) KRB_TRACE(m_traces.seekFailed, static_cast<uint32_t>(address), static_cast<unsigned>(EINVAL));
    return false;
  }
  m_hDevice->Seek(address);
  if (newPosition) *newPosition = static_cast<int64_t>(address);
  return true;
}

bool CStoReader::ReadDevice(void* buffer, uint32_t count) {
  if (!m_hDevice || count % kSectorSize != 0) return false;
  const int64_t done = m_hDevice->Read(buffer, count);
  if (done == static_cast<int64_t>(count)) return true;
  // A short read carries no system error of its own, so it is recorded as EIO.
  return Fail(done < 0 ? m_hDevice->LastError() : EIO, m_traces.readFailed);
}

bool CStoReader::WriteDevice(const void* buffer, uint32_t count) {
  if (!m_hDevice) {
    if (m_traces.noDevice) KRB_TRACE("%s", m_traces.noDevice);
    return false;
  }
  if (count % kSectorSize != 0) return Fail(EINVAL, m_traces.writeFailed);
  // Set before the transfer, because a write that fails partway may still leave data to flush.
  m_written = true;
  const int64_t done = m_hDevice->Write(buffer, count);
  if (done == static_cast<int64_t>(count)) return true;
  return Fail(done < 0 ? m_hDevice->LastError() : EIO, m_traces.writeFailed);
}

bool CStoReader::ReadAt(uint64_t address, void* buffer, uint32_t count) {
  return SeekDevice(address, 0) && ReadDevice(buffer, count);
}

bool CStoReader::WriteAt(uint64_t address, const void* buffer, uint32_t count) {
  // A failed seek stops the write, which would otherwise land at the previous position.
  return SeekDevice(address, 0) && WriteDevice(buffer, count);
}
