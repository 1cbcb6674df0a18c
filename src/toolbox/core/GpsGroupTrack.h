// The GPS track of a group of recordings as the map page draws it: one item per recording of the
// group, read from the player, then filtered. The filter renumbers the fixes' frames from the start
// of the group and removes the fixes that jump away from both their neighbours (a receiver's stray
// reading), so that the drawn line has no spikes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ctrl/GpsValEntry.h"

namespace toolbox {

using GpsList = std::vector<_GpsValEntry>;

// Neighbours closer than this many frames must lie within kTrackAgreeDegrees of a fix.
constexpr uint32_t kTrackNeighbourFrames = 300;
constexpr double kTrackAgreeDegrees = 0.02;

// One recording's part of a group track.
struct GpsFileTrack {
  GpsList fixes;
  uint16_t position = 0;     // within the group, from 0
  uint32_t frameCount = 0;   // of the recording
};

class GpsGroupTrack {
 public:
  explicit GpsGroupTrack(int fileCount);

  int FileCount() const { return static_cast<int>(read_.size()); }
  // The items as read; fill them before Filter.
  std::vector<GpsFileTrack>& AsRead() { return read_; }
  const std::vector<GpsFileTrack>& Filtered() const { return filtered_; }

  // Copies the items with group-relative frames, then removes the fixes that agree with neither
  // neighbour (or are not valid); the first fix of the group always stays.
  void Filter();

  // The nearest fix before fix j of item i among the filtered fixes: the one before it in the item,
  // else the last fix of the nearest earlier item that holds fixes; null when none.
  const _GpsValEntry* PrevPoint(int item, int fix) const;
  // The nearest fix after fix j of item i: the one after it in the item, else the first of the
  // nearest later item that holds fixes; null when none.
  const _GpsValEntry* NextPoint(int item, int fix) const;

 private:
  std::vector<GpsFileTrack> read_;
  std::vector<GpsFileTrack> filtered_;
};

}  // namespace toolbox
