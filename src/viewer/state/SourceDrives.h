// The drives a source may be: the removable drives and card images of the drive table as the source
// dialog offers them, and the kinds of source the windows open. No window is needed to list them: the
// main window and the tool box scan them to check the cards' passwords.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace viewer {

// A drive that may be offered: its root text ("D:\"), whose first character is the drive letter.
struct STRUCT_SOURCE {
  uint32_t usable = 0;
  std::string root;
};

// The source kinds.
constexpr char kSourceCard = 'C';
constexpr char kSourceList = 'L';
constexpr char kSourceFile = 'F';  // the source dialog's own: a chosen file reaches the main window as 'L'

// The device number of a drive letter's disk (the N of "car2://N") and its partition number.
bool GetDriveDeviceNumber(char letter, uint32_t* deviceNumber, uint32_t* partitionNumber);

// The root text of a drive letter.
std::string DriveRoot(char letter);

// Every drive of the drive table that may hold a card, in table order (RAM disks and drive A never).
std::vector<STRUCT_SOURCE> EnumRemovableDrives();
// The drives marked usable among drives.
std::vector<STRUCT_SOURCE> UsableDrives(const std::vector<STRUCT_SOURCE>& drives);

}  // namespace viewer
