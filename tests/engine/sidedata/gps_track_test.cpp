/*
 * Loads tracks with fixes at chosen frames and checks what Report writes into a frame descriptor:
 * a fix, nothing new, or no fix. The track keeps a cursor that Report moves on and PlaceAt sets,
 * so each answer depends on the calls before it and the order of the steps matters.
 */
#include "engine/sidedata/GpsTrack.h"

#include <gtest/gtest.h>

#include "FakeRecorderData.h"
#include "fixtures/Bytes.h"

namespace {

// The latitude is in degrees and minutes, so latWhole 100 is 1 degree 0 minutes and 200 is 2
// degrees.
std::vector<uint8_t> Fix(uint16_t frame, char status, uint16_t latWhole) {
  fixtures::Bytes b;
  b.U16(frame).U8(static_cast<uint8_t>(status)).U16(latWhole).U16(0).U8(0).U8('N');
  b.U16(0).U16(0).U8(0).U8('E').U16(0).U8(0).U8(0).U16(0).Zeros(11);
  return b.Data();
}

GpsTrack TrackOf(const std::vector<std::vector<uint8_t>>& records) {
  FakeRecorderData data;
  for (const auto& r : records) data.gps.insert(data.gps.end(), r.begin(), r.end());
  GpsTrack track;
  track.Load(data);
  return track;
}

struct Step {
  uint32_t frame;
  uint32_t status;
  double latitude;  // of a reported fix
};

// Each step gets a zeroed descriptor, so a latitude cannot be left over from an earlier one; the
// track is taken by reference and keeps its cursor between steps and between walks.
void Walk(GpsTrack& track, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    _frame_t d{};
    track.Report(s.frame, &d);
    EXPECT_EQ(d.gpsStatus, s.status) << "frame " << s.frame;
    if (s.status == kGpsFix) {
      EXPECT_DOUBLE_EQ(d.latitude, s.latitude) << "frame " << s.frame;
    }
  }
}

}  // namespace

TEST(GpsTrack, FixesAreReportedOnceAndTheLastIsHeldForSixtyFrames) {
  // fixes at frames 100 (1 degree), 110 (2), 130 (3, the last)
  GpsTrack track = TrackOf({Fix(100, 'A', 100), Fix(110, 'A', 200), Fix(130, 'A', 300)});
  // Only the last fix is held: 130 + 60 = 190 still reports it, 191 does not. After the fix at
  // 110, the frames up to 129 report nothing new.
  Walk(track, {{0, kGpsNone, 0},   {99, kGpsNone, 0},   {100, kGpsFix, 1}, {101, kGpsNone, 0}, {109, kGpsNone, 0},
               {110, kGpsFix, 2},  {129, kGpsNone, 0},  {130, kGpsFix, 3}, {131, kGpsFix, 3},  {190, kGpsFix, 3},
               {191, kGpsNoFix, 0}, {500, kGpsNoFix, 0}});
}

TEST(GpsTrack, FixesPassedInOneStepReportTheLatestAndANoFixRecordReportsNoFix) {
  GpsTrack track = TrackOf({Fix(10, 'A', 100), Fix(11, 'A', 200), Fix(12, 'V', 0), Fix(20, 'A', 400), Fix(40, 'A', 500)});
  // Frame 11 passes two fixes and reports the second. Frame 25 reports the fix of frame 20 late,
  // and 26 has nothing new because another fix follows at 40.
  Walk(track, {{11, kGpsFix, 2}, {12, kGpsNoFix, 0}, {25, kGpsFix, 4}, {26, kGpsNone, 0}});
}

TEST(GpsTrack, ARecordingWithoutFixesReportsNoFixForEveryFrame) {
  GpsTrack track;
  Walk(track, {{0, kGpsNoFix, 0}, {1000, kGpsNoFix, 0}});
}

TEST(GpsTrack, ASeekPutsTheCursorOnTheLastFixNotAfterTheFrame) {
  GpsTrack track = TrackOf({Fix(100, 'A', 100), Fix(110, 'A', 200), Fix(130, 'A', 300)});
  track.PlaceAt(50);  // before the first fix: on the first
  EXPECT_EQ(track.Cursor(), 0u);
  track.PlaceAt(120);
  EXPECT_EQ(track.Cursor(), 1u);
  // The fix the cursor was placed on is reported once more at the next frame, although its own
  // frame, 110, has passed.
  Walk(track, {{121, kGpsFix, 2}, {122, kGpsNone, 0}});
  track.PlaceAt(1000);
  EXPECT_EQ(track.Cursor(), 2u);
}
