// String-table ids that more than one window uses, named once here so that every window asking for the
// same text asks for the same entry. Ids that only one file uses stay beside their one caller; the
// skinned controls sit below this core and keep their own names.
#pragma once

#include <cstdint>

namespace viewer::text {

inline constexpr uint32_t kOpen = 106;                // "Open"
inline constexpr uint32_t kPause = 107;               // "Pause"
inline constexpr uint32_t kSetting = 114;             // "Setting"
inline constexpr uint32_t kWarning = 147;             // "Warning"
inline constexpr uint32_t kOnRepeat = 150;            // "On repeat"
inline constexpr uint32_t kLocked = 174;              // " -Locked"
inline constexpr uint32_t kRepairable = 175;          // " -Repairable"
inline constexpr uint32_t kCardLocked = 184;          // "Please make sure your SD Card is UNLocked !!"
inline constexpr uint32_t kGraphOff = 186;            // "Acceleration graph OFF"
inline constexpr uint32_t kMapOff = 187;              // "Map OFF"
inline constexpr uint32_t kNotFormatted = 301;        // "Disk not formatted !!"
inline constexpr uint32_t kNoVideo = 302;             // "Disk data error or no video data!!"
inline constexpr uint32_t kSelectDisk = 304;          // "Please select the disk."
inline constexpr uint32_t kMakeSureDisk = 314;        // "%c" is the drive letter
inline constexpr uint32_t kNoMemory = 315;            // "Memory alloc failed !!"
inline constexpr uint32_t kCardTooSmall = 332;        // "The card capacity can't be less than 2G !!"
inline constexpr uint32_t kSelectBackupFolder = 335;  // "Select the backup folder"
inline constexpr uint32_t kNoPrivilege = 357;         // "No Privilege, Request Administrator Privilege!!!"
inline constexpr uint32_t kAbout = 411;               // "&About ..."
inline constexpr uint32_t kGraphOn = 32792;           // "Acceleration graph ON"
inline constexpr uint32_t kMapOn = 32793;             // "Map ON"

}  // namespace viewer::text
