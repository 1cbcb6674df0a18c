/*
 * Finds a volume's size from a drive root, by way of the drive table's mount point, or straight
 * from a mounted path.
 */
#include "storage/card/PhysicalDisk.h"

#include <cctype>

#include "platform/DiskSize.h"
#include "platform/DriveTable.h"

namespace {

// "E:" or "E:\" or "E:/": a drive of the drive table.
bool IsDriveRoot(const std::string& path) {
  if (path.size() < 2 || path.size() > 3) return false;
  // The cast matters: isalpha is undefined for negative values, which a UTF-8 byte can be as plain
  // char.
  if (!std::isalpha(static_cast<unsigned char>(path[0])) || path[1] != ':') return false;
  return path.size() == 2 || path[2] == '\\' || path[2] == '/';
}

int64_t VolumeBytes(const std::string& mountedPath) {
  return static_cast<int64_t>(platform::MountedVolumeBytes(mountedPath).value_or(0));
}

}  // namespace

int64_t GetDiskTotalBytes(const std::string& path) {
  if (!IsDriveRoot(path)) return path.empty() ? 0 : VolumeBytes(path);
  const auto drive = platform::DriveTable::FindByLetter(path[0]);
  if (!drive || drive->mountPoint.empty()) return 0;
  return VolumeBytes(drive->mountPoint);
}

// Explicit resets keep this order even if the members are rearranged.
CPhysicalDisk::~CPhysicalDisk() {
  m_hVolume.reset();
  m_hPhysical.reset();
}
