#include "viewer/table/GridFileInfo.h"

#include "engine/list/PZFileInfo.h"

namespace viewer {

int64_t LocalTimeOfDate(const uint8_t date[6]) {
  std::tm tm{};
  tm.tm_year = date[0] + 100;
  tm.tm_mon = date[1] - 1;
  tm.tm_mday = date[2];
  tm.tm_hour = date[3];
  tm.tm_min = date[4];
  tm.tm_sec = date[5];
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

GridFileInfo RowOfFileInfo(const PZFileInfo& info) {
  GridFileInfo row;
  row.byTrigger = info.eventFlags;
  row.byDirIndex = info.index;
  row.byRepairable = info.noFrames;
  row.byResolution = info.resolution;
  row.wSizeMB = info.sizeMiB;
  // the recorder byte after the no-frames flag: the low byte of the header's group field
  row.byChainKey = static_cast<uint8_t>(info.group & 0xFF);
  row.dwFrames = info.totalFrames;
  row.byFps = info.fps;
  row.tStart = LocalTimeOfDate(info.date.data());
  // A recording without a frame rate has no length, as one without frames: no division by zero.
  if (row.HasLength()) {
    row.tEnd = row.tStart + row.LengthSeconds();
    row.dFrac = static_cast<double>(row.dwFrames) / row.byFps - row.LengthSeconds();
  }
  return row;
}

}  // namespace viewer
