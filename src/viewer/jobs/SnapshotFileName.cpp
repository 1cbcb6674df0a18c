/*
 * Forms the names and paths used when a snapshot is saved. A chosen path is split into folder and
 * file name, and the folder's own name is put in front of the file name. That own name comes from
 * FolderOwnName and is passed in by the caller.
 */
#include "viewer/jobs/SnapshotFileName.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "engine/snapshot/SnapshotNames.h"
#include "platform/DriveTable.h"

namespace viewer {

// Group 2, position 5 and frame 1234 give "002-005-001234.jpg".
std::string ProposedSnapshotName(int group, int positionInGroup, int frame) {
  char name[64];
  std::snprintf(name, sizeof name, "%03d-%03d-%06d.jpg", std::max(group, 0), std::max(positionInGroup, 0),
                std::max(frame, 0));
  return name;
}

// Never returns an empty string: "a.jpg" gives ".", "/a.jpg" gives "/", and "/x//a.jpg" gives
// "/x".
std::string FolderOfPath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  std::string folder = path.substr(0, slash);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder.empty() ? "/" : folder;
}

std::string LastComponentOf(const std::string& folder) {
  std::string trimmed = folder;
  while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
  const size_t slash = trimmed.find_last_of('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string FolderOwnName(const std::string& folder) {
  struct stat chosen {};
  if (::stat(folder.c_str(), &chosen) == 0)
    for (const platform::Drive& drive : platform::DriveTable::Scan()) {
      struct stat root {};
      if (drive.mountPoint.empty() || ::stat(drive.mountPoint.c_str(), &root) != 0) continue;
      // Device and inode together identify a directory, so a link or another spelling of the mount
      // point still matches.
      if (root.st_dev == chosen.st_dev && root.st_ino == chosen.st_ino) return std::string(1, drive.letter);
    }
  return LastComponentOf(folder);
}

std::string SnapshotPathOf(const std::string& chosen, const std::string& folderName) {
  const size_t slash = chosen.find_last_of('/');
  const std::string name = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
  std::string folder = FolderOfPath(chosen);
  // The root folder already ends in a separator and must not get a second one. For
  // "/media/card/a.jpg" with the name "card" the result is "/media/card/card-a.jpg".
  if (folder.back() != '/') folder += '/';
  return CaptureName(folder + (folderName.empty() ? name : folderName + "-" + name));
}

}  // namespace viewer
