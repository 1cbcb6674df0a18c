// The system's mount table, and taking a card's mounts away before a format rewrites it.
#pragma once

#include <string>
#include <vector>

#include "platform/DriveTable.h"

namespace platform {

struct MountEntry {
  std::string device;
  std::string mountPoint;
};

// The first line of a small text file such as a sysfs attribute; empty when it cannot be read.
std::string ReadFirstLine(const std::string& file);

std::vector<MountEntry> ReadMounts(const std::string& mountsFile = "/proc/self/mounts");

// The block devices (the disk and its partitions, or the loop devices backed by an image) whose mounts
// belong to the drive.
std::vector<std::string> DriveBlockDevices(const Drive& drive, const DriveSources& sources, bool volumeOnly);

// Unmounts every mount of the drive's disk and partitions. Only the two formats call it. False when a
// mount could not be removed (errno is kept).
bool UnmountDrive(const Drive& drive, const DriveSources& sources = DriveSources::FromSystem());

}  // namespace platform
