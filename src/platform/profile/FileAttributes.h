// The "hidden" attribute that the settings writers give their file. Only a FAT file system (the card's
// PC area, where the program and its settings file may live) keeps such an attribute on Linux; on any
// other file system there is nothing to set and the file stays as it is.
#pragma once

#include <string>

namespace platform {

// Makes hidden the only attribute of the file (read-only and archive are replaced, as the settings
// writers want). False when the file is not on a FAT file system or the attribute cannot be set.
bool SetHiddenAttribute(const std::string& path);

}  // namespace platform
