// Writes a settings file whole or not at all: the new text goes into a file beside the old one, which
// then takes the old one's place by a rename, so that a crash or a full disk in the middle of the write
// leaves the old file as it was. The new file keeps the old one's permissions, owner (where this
// process may give it) and, on a FAT file system, its attributes (a hidden settings file stays hidden).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// False, and the old file stays as it was, when it cannot be written (it is read-only, or the new
// file cannot be made or written in its folder). A file that does not exist yet is created in place.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace platform
