// The volume path of a card as the windows hand it to the engine ("\\.\X:", the drive letter X of the
// drive table), and the volume it names, opened to learn that the card is still there.
#pragma once

#include <optional>
#include <string>

#include "platform/RawDevice.h"

namespace platform {

// "\\.\X:" for drive letter X.
std::string VolumePathOf(char letter);
// The drive letter of a volume path; none when the text is not of that form.
std::optional<char> VolumePathLetter(const std::string& volumePath);
// Opens the volume (the card's first partition, or the whole card when it has none) for reading.
// False when the path is not a volume path, its letter names no drive, or the volume does not open.
bool OpenVolumePath(const std::string& volumePath, RawDevice& volume);

}  // namespace platform
