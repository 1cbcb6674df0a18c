// The snapshot's names: the name proposed in the save dialog, and the file the snapshot is written to,
// which carries the chosen folder's own name in front of the chosen file name.
#pragma once

#include <string>

namespace viewer {

// "%03d-%03d-%06d.jpg": the group and the recording's place in it (both counted from 1) and the frame;
// negative values become 0.
std::string ProposedSnapshotName(int group, int positionInGroup, int frame);

// The folder of a chosen path, without the trailing separator ("/" stays "/").
std::string FolderOfPath(const std::string& path);
// The last component of a folder ("" for "/").
std::string LastComponentOf(const std::string& folder);

// The name a folder gives a snapshot: the drive letter when the folder is the mount point of a drive of
// the drive table (the root of a card, "E"), else its last component.
std::string FolderOwnName(const std::string& folder);

// The file written for a chosen path: folder + "/" + folderName + "-" + the chosen name, with ".jpg"
// added unless the path holds it after its first character. A folder without a name (folderName
// empty) keeps the chosen name alone.
std::string SnapshotPathOf(const std::string& chosen, const std::string& folderName);

}  // namespace viewer
