#include "toolbox/core/GpsGroupTrack.h"

#include <cmath>

#include "platform/Trace.h"

namespace toolbox {

namespace {

// Degrees are compared with a margin far below the receiver's resolution, so that a neighbour
// exactly the limit away agrees although its difference is not exact in binary.
constexpr double kDegreeMargin = 1e-9;

// Whether a neighbour (null: none) agrees with fix: far apart in time, or close in place.
bool Agrees(const _GpsValEntry& fix, const _GpsValEntry* neighbour) {
  if (!neighbour) return true;
  int64_t frames = int64_t(neighbour->time) - int64_t(fix.time);
  if (std::llabs(frames) >= int64_t(kTrackNeighbourFrames)) return true;
  return std::fabs(neighbour->latitude - fix.latitude) <= kTrackAgreeDegrees + kDegreeMargin &&
         std::fabs(neighbour->longitude - fix.longitude) <= kTrackAgreeDegrees + kDegreeMargin;
}

}  // namespace

GpsGroupTrack::GpsGroupTrack(int fileCount) : read_(fileCount > 0 ? size_t(fileCount) : 0) {}

const _GpsValEntry* GpsGroupTrack::PrevPoint(int item, int fix) const {
  if (fix > 0) return &filtered_[size_t(item)].fixes[size_t(fix - 1)];
  for (int i = item - 1; i >= 0; --i)
    if (!filtered_[size_t(i)].fixes.empty()) return &filtered_[size_t(i)].fixes.back();
  return nullptr;
}

const _GpsValEntry* GpsGroupTrack::NextPoint(int item, int fix) const {
  const GpsList& fixes = filtered_[size_t(item)].fixes;
  if (size_t(fix) + 1 < fixes.size()) return &fixes[size_t(fix) + 1];
  for (size_t i = size_t(item) + 1; i < filtered_.size(); ++i)
    if (!filtered_[i].fixes.empty()) return &filtered_[i].fixes.front();
  return nullptr;
}

void GpsGroupTrack::Filter() {
  // frames counted from the start of the group
  filtered_ = read_;
  uint32_t offset = 0;
  for (GpsFileTrack& item : filtered_) {
    for (_GpsValEntry& fix : item.fixes) fix.time += offset;
    offset += item.frameCount;
  }
  // in place, so that "previous" is the nearest fix that stayed and "next" the nearest not yet examined
  bool first = true;
  for (size_t i = 0; i < filtered_.size(); ++i) {
    GpsList& fixes = filtered_[i].fixes;
    for (size_t j = 0; j < fixes.size();) {
      if (first) {
        first = false;
        ++j;
        continue;
      }
      const _GpsValEntry& fix = fixes[j];
      bool stays = (Agrees(fix, PrevPoint(int(i), int(j))) || Agrees(fix, NextPoint(int(i), int(j)))) && fix.valid;
      if (stays) {
        ++j;
        continue;
      }
      KRB_TRACE("FailPoint i=%d j=%d %f %f\n", int(i), int(j), fix.latitude, fix.longitude);
      fixes.erase(fixes.begin() + long(j));
    }
  }
}

}  // namespace toolbox
