// Sector-level access to a whole card through its physical drive, inherited by the card writer and the
// group-job context. The drive is positioned at byte addresses kept on 512-byte boundaries and within
// the drive's size; reads and writes move whole runs of sectors in one call each.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/RawDevice.h"

class CStoReader {
 public:
  CStoReader();
  virtual ~CStoReader();
  CStoReader(const CStoReader&) = delete;
  CStoReader& operator=(const CStoReader&) = delete;

  // Opens physical drive driveNumber (0-9) of the drive table. False when it is out of range, not in
  // the table, already open here, or the system refuses; LastError() then tells why.
  bool OpenDevice(int driveNumber, platform::RawDevice::Access access = platform::RawDevice::Access::ReadWrite);
  // Flushes and closes; false when the flush failed (the device is closed all the same).
  bool CloseDevice();
  bool IsDeviceOpen() const { return m_hDevice != nullptr; }
  int LastError() const { return m_lastError; }

  // origin 0 counts from the start of the drive, the only origin the callers use.
  bool SeekDevice(uint64_t address, uint32_t origin, int64_t* newPosition = nullptr);
  bool ReadDevice(void* buffer, uint32_t count);
  bool WriteDevice(const void* buffer, uint32_t count);

  // Size of the open drive in bytes; 0 when none is open or the query fails.
  uint64_t DeviceSize();

 protected:
  std::unique_ptr<platform::RawDevice> m_hDevice;  // null: no device (the invalid handle)
  int m_lastError = 0;
};
