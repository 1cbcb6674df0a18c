// The main window's table of recordings: one row per recording of the player's list, in the list's
// order (by start date), with the group that joins recordings following each other without a gap.
#pragma once

#include <cstdint>
#include <ctime>

struct PZFileInfo;

namespace viewer {

// The rows the table is made for; a list with more recordings makes it grow rather than be cut.
constexpr size_t kFileTableRows = 256;

// "locked": manual or shock lock.
constexpr uint8_t kLockMask = 0x0A;

struct GridFileInfo {
  int64_t tStart = 0;       // the recording's start, local time
  int64_t tEnd = 0;         // tStart + its length in whole seconds; 0 when it has no length
  int64_t tChainStart = 0;  // start on the group's continuous time line
  int64_t tChainEnd = 0;
  double dFrac = 0.0;       // the fraction of a second of its length
  int32_t nGroupMark = 0;   // its own index on a group's first row and on the table's last row, else 0
  int32_t nGroup = 0;       // the group, and the group's row in the file list
  uint8_t byTrigger = 0;    // lock flags (kEventManual, kEventShock)
  uint8_t byDirIndex = 0;   // the directory entry (lock-map slot) on the card
  double dDuration = 0.0;   // tEnd - tStart, written by the group sums
  uint8_t byRepairable = 0; // 1: no usable frames
  uint8_t byResolution = 0;
  uint16_t wSizeMB = 0;
  uint8_t byChainKey = 0;   // neighbours with different keys never share a group
  uint32_t dwFrames = 0;
  uint8_t byFps = 0;

  bool Locked() const { return (byTrigger & kLockMask) != 0; }
  bool Repairable() const { return byRepairable == 1; }
  // Whole seconds of the recording: frames / fps; none (0) without frames or without a frame rate.
  uint32_t LengthSeconds() const { return byFps ? dwFrames / byFps : 0; }
  bool HasLength() const { return dwFrames > 0 && byFps > 0; }
};

// The six-byte start date (year - 2000, month, day, hour, minute, second) as local time, the
// daylight-saving state left to the C library.
int64_t LocalTimeOfDate(const uint8_t date[6]);

// A row's own fields from a list record: the plain fields, tStart, tEnd and dFrac.
GridFileInfo RowOfFileInfo(const PZFileInfo& info);

}  // namespace viewer
