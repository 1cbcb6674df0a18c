/*
 * Works out which block devices belong to a drive and unmounts what the mount table lists for
 * them. UnmountDrive takes the device names from DriveBlockDevices, reads the table once through
 * ReadMounts and compares the two as exact text, so both must spell a device the same way.
 * Partitions, and the loop devices behind an image, are looked up in sysfs below the roots given
 * in DriveSources.
 */
#include "platform/Mounts.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace platform {
namespace {

// The mount table escapes blanks and backslashes as three octal digits.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash without three octal digits after it stays as it is. /media/My\040Card becomes
    // /media/My Card, since octal 040 is 32, the blank.
    if (s[i] == '\\' && i + 3 < s.size()) {
      const std::string oct = s.substr(i + 1, 3);
      if (oct.size() == 3 && oct.find_first_not_of("01234567") == std::string::npos) {
        out += static_cast<char>(std::strtol(oct.c_str(), nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// Resolves links so that two spellings of one file compare equal; on an error the path is compared
// as given.
std::string Canonical(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(path, ec);
  return ec ? path : p.string();
}

}  // namespace

std::string ReadFirstLine(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

std::vector<MountEntry> ReadMounts(const std::string& mountsFile) {
  std::vector<MountEntry> out;
  std::ifstream in(mountsFile);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint;
    // Splitting comes before unescaping: a blank restored too early would cut the mount point
    // short.
    if (fields >> device >> mountPoint) out.push_back({Unescape(device), Unescape(mountPoint)});
  }
  return out;
}

std::vector<std::string> DriveBlockDevices(const Drive& drive, const DriveSources& sources, bool volumeOnly) {
  std::vector<std::string> devices;
  std::error_code ec;
  if (!drive.isImage) {
    if (volumeOnly) return {drive.volumePath};
    devices.push_back(drive.diskPath);
    const std::string disk = fs::path(drive.diskPath).filename().string();
    for (const auto& entry : fs::directory_iterator(fs::path(sources.sysRoot) / "block" / disk, ec))
      if (fs::exists(entry.path() / "partition"))
        devices.push_back((fs::path(sources.devRoot) / entry.path().filename()).string());
    return devices;
  }
  // An image is mounted through loop devices; those backed by it belong to the drive.
  const std::string image = Canonical(drive.diskPath);
  for (const auto& entry : fs::directory_iterator(fs::path(sources.sysRoot) / "block", ec)) {
    const fs::path loop = entry.path() / "loop";
    if (!fs::exists(loop / "backing_file")) continue;
    if (Canonical(ReadFirstLine(loop / "backing_file")) != image) continue;
    // Where in the image the loop device starts, in bytes. With volumeOnly, a volume at 1048576
    // keeps just the loops whose offset reads 1048576.
    const uint64_t offset = std::strtoull(ReadFirstLine(loop / "offset").c_str(), nullptr, 10);
    if (volumeOnly && offset != drive.volumeOffset) continue;
    devices.push_back((fs::path(sources.devRoot) / entry.path().filename()).string());
  }
  return devices;
}

bool UnmountDrive(const Drive& drive, const DriveSources& sources) {
  const std::vector<std::string> devices = DriveBlockDevices(drive, sources, false);
  bool ok = true;
  int lastError = 0;
  // Later mounts first, so that a mount stacked on another comes off before it.
  const std::vector<MountEntry> mounts = ReadMounts(sources.mountsFile);
  for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) {
    bool ours = false;
    for (const std::string& d : devices) ours = ours || it->device == d;
    if (!ours) continue;
    // Without flags a mount still in use is refused with EBUSY. The loop carries on with the
    // others, and the last failure's errno is put back at the end because later calls may
    // overwrite it.
    if (::umount2(it->mountPoint.c_str(), 0) != 0) {
      ok = false;
      lastError = errno;
    }
  }
  if (!ok) errno = lastError;
  return ok;
}

}  // namespace platform
