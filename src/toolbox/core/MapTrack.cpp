/*
 * Answers which fix of the recording belongs to a frame, and where the track has gaps. The gaps
 * and the frame index are derived from the list by separate calls and do not follow later changes
 * of it, so they have to be built again after the list is filled anew. Look-ups go either through
 * the list in order or through the index table, and share one tolerance in frames.
 */
#include "toolbox/core/MapTrack.h"

#include <algorithm>

namespace toolbox {

namespace {

// Widened to 64 bits so that sums and differences with frame numbers do not wrap; 30 frames per
// second give 90.
int64_t Tolerance(unsigned fps) { return int64_t(kGpsToleranceSeconds) * fps; }

}  // namespace

void MapTrack::Free() { list_.reset(); }

void MapTrack::Renew() { list_.emplace(); }

void MapTrack::MakeBlankAreas(unsigned fps) {
  gaps_.clear();
  if (!list_) return;
  const GpsList& fixes = *list_;
  // the pair of the first two fixes is not examined: a receiver's first fixes come irregularly
  for (size_t i = 1; i + 1 < fixes.size(); ++i) {
    // If the next fix has a smaller frame the difference wraps to a huge step: 100 followed by 90
    // is recorded as a gap, but no frame lies strictly inside it.
    uint32_t step = fixes[i + 1].time - fixes[i].time;  // unsigned, as the recorder's frames
    if (int64_t(step) > Tolerance(fps)) gaps_.push_back({fixes[i].time, fixes[i + 1].time});
  }
}

bool MapTrack::IsInBlankArea(int64_t frame) const {
  for (const sGPSBLANKAREA& gap : gaps_)
    if (int64_t(gap.first) < frame && frame < int64_t(gap.second)) return true;
  return false;
}

void MapTrack::BuildFrameIndex(int64_t frameCount) {
  if (!HasGpsData()) return;
  uint32_t lastFrame = 0;
  for (const _GpsValEntry& fix : *list_) lastFrame = std::max(lastFrame, fix.time);
  // Both limits count: a last fix at frame 299 in a recording of 9000 frames gives 300 entries,
  // and a stray huge fix time cannot stretch the table beyond frameCount.
  int64_t length = std::max<int64_t>(0, std::min<int64_t>(frameCount, int64_t(lastFrame) + 1));
  frameIndex_.emplace(size_t(length), -1);
  for (size_t i = 0; i < list_->size(); ++i) {
    const _GpsValEntry& fix = (*list_)[i];
    // Only an entry still at -1 is written, so of several valid fixes with one frame the first in
    // the list wins.
    if (fix.valid && int64_t(fix.time) < length && (*frameIndex_)[fix.time] < 0) (*frameIndex_)[fix.time] = int(i);
  }
}

int MapTrack::FrameIndexAt(int64_t frame) const {
  if (!frameIndex_ || frame < 0 || frame >= int64_t(frameIndex_->size())) return -1;
  return (*frameIndex_)[size_t(frame)];
}

std::optional<size_t> MapTrack::FirstValid() const {
  if (!list_) return std::nullopt;
  for (size_t i = 0; i < list_->size(); ++i)
    if ((*list_)[i].valid) return i;
  return std::nullopt;
}

bool MapTrack::GetGpsValue(int64_t frame, unsigned fps, int currentIndex, _GpsValEntry* out) const {
  std::optional<size_t> first = FirstValid();
  if (!HasGpsData() || !first) return false;
  const GpsList& fixes = *list_;
  const int64_t tolerance = Tolerance(fps);
  // The last fix stands in when no fix reaches the frame within the tolerance.
  size_t chosen = fixes.size() - 1;
  for (size_t i = 0; i < fixes.size(); ++i) {
    // well before the track starts, the first fix does not stand for the frame
    if (i == *first && frame + tolerance <= int64_t(fixes[i].time) && currentIndex >= 1) continue;
    // The first match wins, not the nearest: at 30 frames per second, frame 400 with fixes at 300,
    // 330 and 390 takes 330, since 300 + 90 is too small and 330 + 90 is enough. The chosen fix
    // may itself be invalid, which its valid flag still shows.
    if (int64_t(fixes[i].time) + tolerance >= frame) {
      chosen = i;
      break;
    }
  }
  *out = fixes[chosen];
  out->time = static_cast<uint32_t>(frame);
  return true;
}

bool MapTrack::IsFrameOnTrack(int64_t frame, unsigned fps, int currentIndex) const {
  std::optional<size_t> first = FirstValid();
  if (!HasGpsData() || currentIndex < 1 || !first) return false;
  return int64_t((*list_)[*first].time) <= frame + Tolerance(fps);
}

std::optional<size_t> MapTrack::FixBefore(int64_t frame, unsigned fps) const {
  if (!frameIndex_ || !list_ || frame < 1) return std::nullopt;
  // The range includes the frame itself: at 30 frames per second, frame 400 looks at 400 down to
  // 311, which is 90 entries.
  const int64_t lowest = std::max<int64_t>(1, frame - Tolerance(fps) + 1);
  for (int64_t f = frame; f >= lowest; --f) {
    int entry = FrameIndexAt(f);
    if (entry >= 0 && size_t(entry) < list_->size()) return size_t(entry);
  }
  return std::nullopt;
}

}  // namespace toolbox
