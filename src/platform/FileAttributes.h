// Deleting a file and changing its attribute word as the recorder's own platform did. A read-only file
// cannot be deleted there, and a locked recording is a read-only one, so deleting must refuse it. On a
// vfat mount the file's FAT attributes are read and written through the driver's attribute ioctls;
// elsewhere read-only means that nobody may write the file, and only that bit can change.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// False, and the file stays, when it does not exist, is a folder or is read-only (FindFile's
// attributes); errno tells which.
bool DeleteFile(const std::string& path);

// Gives the file the read-only, hidden, system and archive bits of attributes. Off vfat only
// read-only has a form: clearing it gives the owner write permission, setting it takes write
// permission from everyone; the other bits are left as the file system has them.
bool SetFileAttributes(const std::string& path, uint32_t attributes);

}  // namespace platform
