// Sector-level access to a whole card through its physical drive: the card writer and the group-job
// context inherit it, and every card file, the card file system and its card watch hold one. The drive
// is positioned at byte addresses kept on 512-byte boundaries and within the drive's size; reads and
// writes move whole runs of sectors in one call each. Each owner keeps its own trace texts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/RawDevice.h"

// What a sector device traces when something fails, in its owner's words; null stays silent.
struct SectorDeviceTraces {
  const char* openFailed;     // %x: the system error
  const char* readFailed;     // %x: the system error
  const char* noDevice;       // a write without an open device
  const char* writeFailed;    // %x: the system error
  const char* repairAddress;  // %x: the address lowered to its sector
  const char* seekFailed;     // %x %x: the address and the system error
};

class CStoReader {
 public:
  // The card writer's texts.
  static const SectorDeviceTraces kTraces;

  explicit CStoReader(const SectorDeviceTraces& traces = kTraces);
  virtual ~CStoReader();
  CStoReader(const CStoReader&) = delete;
  CStoReader& operator=(const CStoReader&) = delete;

  // Opens physical drive driveNumber (0-9) of the drive table; direct bypasses the page cache of a
  // block device (the speed test). False when it is out of range, not in the table, already open
  // here, or the system refuses; LastError() then tells why.
  bool OpenDevice(int driveNumber, platform::RawDevice::Access access = platform::RawDevice::Access::ReadWrite,
                  bool direct = false);
  // A handle of its own on the drive other has open (its size known already), without looking the
  // drive up again; the caller keeps other from closing meanwhile.
  bool OpenDeviceLike(const CStoReader& other);
  // Flushes what was written and closes; false when the flush failed (the device is closed all the
  // same).
  bool CloseDevice();
  bool IsDeviceOpen() const { return m_hDevice != nullptr; }
  int LastError() const { return m_lastError; }

  // origin 0 counts from the start of the drive, the only origin the callers use. Positions from 0
  // to the drive's size; one off a sector boundary is lowered to the sector's start.
  bool SeekDevice(uint64_t address, uint32_t origin, int64_t* newPosition = nullptr);
  // Whole sectors at the drive's position: true only when all count bytes were moved.
  bool ReadDevice(void* buffer, uint32_t count);
  bool WriteDevice(const void* buffer, uint32_t count);
  // Positioning and one transfer together.
  bool ReadAt(uint64_t address, void* buffer, uint32_t count);
  bool WriteAt(uint64_t address, const void* buffer, uint32_t count);

  // Size of the open drive in bytes; 0 when none is open or the query fails.
  uint64_t DeviceSize();

 protected:
  // The open device itself, for what works on the drive as a whole (files of the FAT16 area).
  platform::RawDevice* Device() const { return m_hDevice.get(); }

 private:
  bool Fail(int error, const char* trace);

  const SectorDeviceTraces& m_traces;
  std::unique_ptr<platform::RawDevice> m_hDevice;  // null: no device (the invalid handle)
  // The drive's size, asked once per handle: a drive keeps its size while it is open (a pulled card
  // fails its transfers instead), and every seek needs it.
  std::optional<uint64_t> m_size;
  bool m_written = false;                          // the handle wrote something that closing must flush
  int m_lastError = 0;
};
