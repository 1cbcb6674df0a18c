// The acceleration graph's crash points handed to the map page as marks, and the stepping from mark
// to mark, over what the graph needs of the map window.
#pragma once

#include <string>

#include "engine/ctrl/GpsValEntry.h"
#include "toolbox/core/GSensorModel.h"

namespace toolbox {

// What the graph uses of the map window.
class GraphMapLink {
 public:
  virtual ~GraphMapLink() = default;
  // The page's connection test (JS2C_ConnectTest).
  virtual bool ConnectTest() = 0;
  // The fix for a frame of the current recording; false without one.
  virtual bool GetGpsValue(int frame, _GpsValEntry* out) const = 0;
  virtual void ExecScript(const std::string& text) = 0;
};

// The fix of a mark that has no position.
_GpsValEntry EmptyCrashFix();

// Sends one mark: the sample's fix from the map (with useGps), or no position; false when the map has
// no fix for it, or the sample index lies outside the samples. map may be null.
bool AddCrashMark(GraphMapLink* map, const GSensorModel& model, int recordingIndex, bool useGps, int sampleIndex,
                  int code, int currentGroup);

// Sends every crash point of the loaded samples to the map page, from the last to the first (so the
// page's list runs from the latest mark to the earliest), while the network is reachable; the first
// mark without a fix ends the sending. The number sent.
int ShowCrashPoints(GraphMapLink* map, const GSensorModel& model, const MarkSources& sources,
                    const GSensorShared& state, int recordingIndex, bool useGps, int currentGroup);

// Steps to the previous (direction 1) or next (direction 0) mark from frame, through the page.
void SeekCrashPos(GraphMapLink* map, int frame, int direction);

}  // namespace toolbox
