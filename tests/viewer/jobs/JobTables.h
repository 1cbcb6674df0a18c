// Tables of recordings for the job helpers' tests, built the way the main window builds them.
#pragma once

#include <vector>

#include "engine/list/PZFileInfo.h"
#include "viewer/table/FileTable.h"

namespace jobstest {

// A recording starting at second `start` after 2026-03-14 09:00:00 (local time).
struct Rec {
  int start;
  uint32_t frames;
  uint8_t flags = 0;
  uint8_t noFrames = 0;
  uint8_t resolution = 2;
  uint8_t fps = 10;
  uint16_t sizeMiB = 7;
};

inline PZFileInfo InfoOf(const Rec& r, uint8_t dirIndex) {
  PZFileInfo info;
  info.date = {26, 3, 14, uint8_t(9 + r.start / 3600), uint8_t(r.start / 60 % 60), uint8_t(r.start % 60)};
  info.totalFrames = r.frames;
  info.fps = r.fps;
  info.eventFlags = r.flags;
  info.noFrames = r.noFrames;
  info.resolution = r.resolution;
  info.sizeMiB = r.sizeMiB;
  info.index = dirIndex;
  return info;
}

inline viewer::FileTable Build(const std::vector<Rec>& recs) {
  viewer::FileTableBuilder builder;
  for (size_t i = 0; i < recs.size(); ++i) builder.Enter(InfoOf(recs[i], uint8_t(i)));
  return builder.Finish();
}

// Three groups of two recordings of 10 s that touch (the second starts as the first ends), a minute
// apart; the second group locked by hand.
inline std::vector<Rec> ThreeGroupsOfTwo() {
  return {{0, 100}, {10, 100}, {60, 100, 0x02}, {70, 100, 0x02}, {120, 100}, {130, 100}};
}

}  // namespace jobstest
