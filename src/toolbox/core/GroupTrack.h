// What the map page gets for the group track: the recordings of the current recording's group
// before it (with its first fix) or after it (with its last fix), filtered, as a flat array of
// latitude, longitude and group-relative frame for each fix, and a trailing count of the fixes
// that lie before the current recording.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "toolbox/core/GpsGroupTrack.h"

namespace toolbox {

// One row of the main window's table of recordings, as the map needs it.
struct MapRow {
  int group = -1;
  uint32_t frameCount = 0;
};

struct GroupBookkeeping {
  int firstRow = -1;   // the first row of the current group
  int fileCount = 0;   // rows of the group
  int recMidindx = 0;  // position of the current recording in its group, from 1 (0: none)
};

// The rows of currentGroup in the table; currentIndex counts from 1.
GroupBookkeeping FindGroup(const std::vector<MapRow>& rows, int currentIndex, int currentGroup);

struct GroupTrackAnswer {
  std::vector<double> elements;  // latitude, longitude, frame for each fix; then the trailing count
  size_t fixes = 0;              // fixes in the answer
  GroupBookkeeping group;
  uint32_t jpgNumBase = 0;       // frames of the group's recordings before the current one
};

// The fixes of one row of the table (a list entry of the player).
using RowFixes = std::function<GpsList(int row)>;

// isformer: the part before the current recording (true) or after it (false). Offline, no
// recording is read.
GroupTrackAnswer BuildGroupTrack(const std::vector<MapRow>& rows, int currentIndex, int currentGroup, bool isformer,
                                 bool online, const RowFixes& fetch);

// The frames of the group's rows before the current recording.
uint32_t FramesBefore(const std::vector<MapRow>& rows, int firstRow, int currentIndex);

}  // namespace toolbox
