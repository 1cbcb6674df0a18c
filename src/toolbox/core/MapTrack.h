// The fixes of the recording being played, as the map window holds them: the GPS list (which may be
// absent, or present and empty), the gaps of the track, and the frame index table that finds a
// frame's fix after a seek. Every look-up is checked against the list and the table, whatever frame
// the caller, the page or the recording names.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "toolbox/core/GpsGroupTrack.h"

namespace toolbox {

// The frames of two neighbouring fixes between which the track has a gap.
struct sGPSBLANKAREA {
  uint32_t first = 0;
  uint32_t second = 0;
};

// Tolerances are this many seconds of frames.
constexpr unsigned kGpsToleranceSeconds = 3;

class MapTrack {
 public:
  // No list at all.
  void Free();
  // An empty list in place of the old one.
  void Renew();
  bool HasList() const { return list_.has_value(); }
  // The list; only while HasList().
  GpsList& List() { return *list_; }
  const GpsList& List() const { return *list_; }
  // The list exists and holds at least one fix.
  bool HasGpsData() const { return list_ && !list_->empty(); }

  // The gaps: each pair of neighbouring fixes from the second fix on that lies more than three
  // seconds of frames apart.
  void MakeBlankAreas(unsigned fps);
  const std::vector<sGPSBLANKAREA>& Gaps() const { return gaps_; }
  void ClearGaps() { gaps_.clear(); }
  // Strictly inside a gap.
  bool IsInBlankArea(int64_t frame) const;

  // For each frame below frameCount, the index of its first valid fix (-1 none); nothing changes
  // while the list is empty. The table stops after the last fix's frame, since no later frame has one.
  void BuildFrameIndex(int64_t frameCount);
  void FreeFrameIndex() { frameIndex_.reset(); }
  bool HasFrameIndex() const { return frameIndex_.has_value(); }
  // The table's entry of frame; -1 beyond the table or without one.
  int FrameIndexAt(int64_t frame) const;

  // The fix for a frame, carrying the wanted frame (false without a valid fix).
  bool GetGpsValue(int64_t frame, unsigned fps, int currentIndex, _GpsValEntry* out) const;
  // The track of the current recording has begun by frame (with three seconds' tolerance).
  bool IsFrameOnTrack(int64_t frame, unsigned fps, int currentIndex) const;
  // The index of the fix nearest before frame in the frame index table, looking back at most three
  // seconds of frames and never at entry 0; none when no entry there names a fix of the list.
  std::optional<size_t> FixBefore(int64_t frame, unsigned fps) const;

 private:
  std::optional<size_t> FirstValid() const;

  std::optional<GpsList> list_;
  std::vector<sGPSBLANKAREA> gaps_;
  std::optional<std::vector<int>> frameIndex_;
};

}  // namespace toolbox
