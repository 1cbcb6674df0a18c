/*
 * Keeps the cursor on the next fix to report, or on the last one once all are reached. Load and
 * Clear reset it with the list, so it stays a valid index whenever fixes exist.
 */
#include "engine/sidedata/GpsTrack.h"

#include "engine/sidedata/GpsFix.h"

void GpsTrack::Load(PZCodecInstance& data) {
  fixes_.clear();
  AppendGpsFixes(data, GpsUse::Playing, &fixes_);
  cursor_ = 0;
}

void GpsTrack::Clear() {
  fixes_.clear();
  cursor_ = 0;
}

void GpsTrack::Report(uint32_t frame, _frame_t* d) {
  if (fixes_.empty()) {
    d->gpsStatus = kGpsNoFix;
    return;
  }
  if (fixes_[cursor_].time > frame) {
    d->gpsStatus = kGpsNone;
    return;
  }
  // Passes over all fixes now due, the latest overwriting the earlier: with fixes at 10, 20 and
  // 30, frame 25 reports 20 and leaves the cursor on 30.
  for (;;) {
    const _GpsValEntry& fix = fixes_[cursor_];
    if (fix.valid == 0) {
      d->gpsStatus = kGpsNoFix;
    } else {
      d->gpsStatus = kGpsFix;
      d->latitude = fix.latitude;
      d->longitude = fix.longitude;
      d->speed = fix.speed;
      d->course = fix.course;
    }
    if (cursor_ + 1 == fixes_.size()) {
      if (frame > fix.time + kLastFixHeldFrames) d->gpsStatus = kGpsNoFix;
      return;
    }
    ++cursor_;
    if (fixes_[cursor_].time > frame) return;
  }
}

void GpsTrack::PlaceAt(uint32_t frame) {
  cursor_ = 0;
  for (size_t i = 0; i < fixes_.size(); ++i)
    if (fixes_[i].time <= frame) cursor_ = i;
}
