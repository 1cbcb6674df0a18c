/*
 * Builds and parses volume paths and opens the volume behind one. Opening goes from the path to
 * its letter, from the letter to the drive table's entry, and from there to the device path and
 * offset that the entry holds.
 */
#include "platform/VolumePath.h"

#include <cctype>

#include "platform/DriveTable.h"

namespace platform {
namespace {
constexpr char kVolumePrefix[] = "\\\\.\\";  // backslash, backslash, dot, backslash
constexpr size_t kVolumePrefixLength = sizeof kVolumePrefix - 1;
}  // namespace

std::string VolumePathOf(char letter) { return std::string(kVolumePrefix) + letter + ':'; }

std::optional<char> VolumePathLetter(const std::string& volumePath) {
  // Exactly six characters pass: the prefix, one letter and the colon. A trailing backslash is
  // refused.
  if (volumePath.size() != kVolumePrefixLength + 2 || volumePath.compare(0, kVolumePrefixLength, kVolumePrefix) != 0 ||
      volumePath.back() != ':')
    return std::nullopt;
  const char letter = volumePath[kVolumePrefixLength];
  if (!std::isalpha(static_cast<unsigned char>(letter))) return std::nullopt;
  // A lower-case letter is accepted, so "\\.\e:" yields E.
  return static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

bool OpenVolumePath(const std::string& volumePath, RawDevice& volume) {
  const std::optional<char> letter = VolumePathLetter(volumePath);
  if (!letter) return false;
  const std::optional<Drive> drive = DriveTable::FindByLetter(*letter);
  if (!drive) return false;
  return volume.Open(drive->volumePath, RawDevice::Access::ReadOnly, drive->volumeOffset);
}

}  // namespace platform
