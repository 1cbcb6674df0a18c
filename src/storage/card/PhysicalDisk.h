// What the tool box's drive information uses: the size of a drive's mounted area, and a holder of a
// drive's volume and physical-drive handles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/RawDevice.h"

// Total bytes of the volume that holds path: a drive's root as the drive list shows it ("E:" or
// "E:\"), or any mounted path. 0 when the drive's area is not mounted or the query fails.
int64_t GetDiskTotalBytes(const std::string& path);

class CPhysicalDisk {
 public:
  CPhysicalDisk() = default;
  ~CPhysicalDisk();  // closes the volume, then the physical drive
  CPhysicalDisk(const CPhysicalDisk&) = delete;
  CPhysicalDisk& operator=(const CPhysicalDisk&) = delete;

  std::unique_ptr<platform::RawDevice> m_hPhysical;
  std::unique_ptr<platform::RawDevice> m_hVolume;
};
