// The kind of drive a path lies on, as the original platform's drive types told it, found from the
// block device under the path's file system (its st_dev, looked up in sysfs under /sys/dev/block), and
// the drive-table letter of that drive.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/DriveTable.h"

namespace platform {

constexpr uint32_t DRIVE_UNKNOWN = 0;
constexpr uint32_t DRIVE_NO_ROOT_DIR = 1;  // the path does not exist
constexpr uint32_t DRIVE_REMOVABLE = 2;    // a card reader's disk, or a loop device over a card image of the table
constexpr uint32_t DRIVE_FIXED = 3;
constexpr uint32_t DRIVE_REMOTE = 4;       // NFS and SMB mounts
constexpr uint32_t DRIVE_CDROM = 5;
constexpr uint32_t DRIVE_RAMDISK = 6;      // ram and zram disks, tmpfs and ramfs

uint32_t GetDriveType(const std::string& path, const DriveSources& sources = DriveSources::FromSystem());

// The letter of the drive-table drive whose disk, partitions or image loop devices hold path; none
// when path lies on no drive of the table.
std::optional<char> DriveLetterOf(const std::string& path, const DriveSources& sources = DriveSources::FromSystem());

}  // namespace platform
