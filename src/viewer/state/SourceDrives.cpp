/*
 * Turns the platform's drive table into the list of roots a card may be chosen from, scanning
 * again on each EnumRemovableDrives call. An entry carries only a mark and its root text, so the
 * device number is looked up later by the drive letter.
 */
#include "viewer/state/SourceDrives.h"

#include <optional>

#include "platform/DriveTable.h"
#include "platform/Trace.h"

namespace viewer {
namespace {

// RAM disks and compressed RAM (swap) are never offered: formatting one would destroy swap or data.
bool IsRamDisk(const std::string& diskPath) {
  // rfind with position 0 tests the start only: "/dev/ram0" matches, "/dev/sda" does not.
  return diskPath.rfind("/dev/ram", 0) == 0 || diskPath.rfind("/dev/zram", 0) == 0;
}

}  // namespace

std::string DriveRoot(char letter) { return std::string(1, letter) + ":\\"; }

bool GetDriveDeviceNumber(char letter, uint32_t* deviceNumber, uint32_t* partitionNumber) {
  std::optional<platform::Drive> drive = platform::DriveTable::FindByLetter(letter);
  // A negative number would turn into a huge one in the unsigned result, so it counts as not
  // found. On false both outputs are left untouched.
  if (!drive || drive->deviceNumber < 0) return false;
  *deviceNumber = uint32_t(drive->deviceNumber);
  *partitionNumber = uint32_t(drive->partitionNumber);
  return true;
}

std::vector<STRUCT_SOURCE> EnumRemovableDrives() {
  std::vector<STRUCT_SOURCE> drives;
  for (const platform::Drive& drive : platform::DriveTable::Scan()) {
    if (IsRamDisk(drive.diskPath) || drive.letter == 'A') continue;
    // The 1 is the mark that UsableDrives looks for; any other value would drop the drive there.
    drives.push_back(STRUCT_SOURCE{1, DriveRoot(drive.letter)});
  }
  KRB_TRACE("drives found: %zu", drives.size());
  return drives;
}

std::vector<STRUCT_SOURCE> UsableDrives(const std::vector<STRUCT_SOURCE>& drives) {
  std::vector<STRUCT_SOURCE> usable;
  for (const STRUCT_SOURCE& drive : drives)
    if (drive.usable == 1) usable.push_back(drive);
  return usable;
}

}  // namespace viewer
