#include <gtest/gtest.h>

#include <map>

#include "toolbox/core/GpsGroupTrack.h"
#include "toolbox/core/GroupTrack.h"
#include "toolbox/core/MapTrack.h"

using namespace toolbox;

namespace {

_GpsValEntry Fix(uint32_t frame, double lat, double lng, uint8_t valid = 1) {
  _GpsValEntry fix;
  fix.time = frame;
  fix.valid = valid;
  fix.latitude = lat;
  fix.longitude = lng;
  fix.speed = 10;
  fix.course = 90;
  return fix;
}

std::vector<uint32_t> Frames(const GpsList& fixes) {
  std::vector<uint32_t> frames;
  for (const auto& f : fixes) frames.push_back(f.time);
  return frames;
}

// A one-item group track of fixes, filtered.
GpsList Filtered(GpsList fixes) {
  GpsGroupTrack track(1);
  track.AsRead()[0].fixes = std::move(fixes);
  track.AsRead()[0].frameCount = 100000;
  track.Filter();
  return track.Filtered()[0].fixes;
}

}  // namespace

TEST(GpsGroupTrackFilter, RemovesAFixOnlyWhenBothCloseNeighboursDisagree) {
  struct Case {
    const char* name;
    GpsList fixes;
    std::vector<uint32_t> kept;
  } cases[] = {
      {"both neighbours within 300 frames and 0.03 degrees away",
       {Fix(0, 35.0, 139.0), Fix(30, 35.03, 139.0), Fix(60, 35.0, 139.0)}, {0, 60}},
      {"only one neighbour disagrees", {Fix(0, 35.0, 139.0), Fix(30, 35.0, 139.03), Fix(60, 35.0, 139.03)}, {0, 30, 60}},
      {"neighbours 300 frames away count as agreeing",
       {Fix(0, 35.0, 139.0), Fix(300, 36.0, 139.0), Fix(600, 35.0, 139.0)}, {0, 300, 600}},
      {"exactly 0.02 degrees agrees", {Fix(0, 35.0, 139.0), Fix(30, 35.02, 139.02), Fix(60, 35.04, 139.04)},
       {0, 30, 60}},
      {"an invalid fix goes", {Fix(0, 35.0, 139.0), Fix(30, 35.0, 139.0, 0), Fix(60, 35.0, 139.0)}, {0, 60}},
      {"the first fix stays even when invalid and far off",
       {Fix(0, 10.0, 10.0, 0), Fix(30, 35.0, 139.0), Fix(60, 35.0, 139.0)}, {0, 30, 60}},
      {"in place: the next neighbour is the one after a removed fix",
       {Fix(0, 35.0, 139.0), Fix(30, 36.0, 139.0), Fix(60, 37.0, 139.0), Fix(90, 35.0, 139.0)}, {0, 90}},
  };
  for (const Case& c : cases) EXPECT_EQ(Frames(Filtered(c.fixes)), c.kept) << c.name;
}

TEST(GpsGroupTrackFilter, FramesCountFromTheGroupsStartAndNeighboursCrossRecordings) {
  GpsGroupTrack track(3);
  track.AsRead()[0] = {{Fix(10, 35.0, 139.0)}, 0, 100};
  track.AsRead()[1] = {{}, 1, 50};
  // far from both neighbours in the other recordings, which lie within 300 group frames
  track.AsRead()[2] = {{Fix(5, 40.0, 139.0), Fix(20, 35.0, 139.0)}, 2, 80};
  track.Filter();
  EXPECT_EQ(Frames(track.Filtered()[0].fixes), std::vector<uint32_t>{10});
  EXPECT_TRUE(track.Filtered()[1].fixes.empty());
  EXPECT_EQ(Frames(track.Filtered()[2].fixes), std::vector<uint32_t>{170});
  EXPECT_EQ(track.AsRead()[2].fixes[0].time, 5u);  // the fixes as read keep their own frames
  EXPECT_EQ(track.PrevPoint(2, 0)->time, 10u);
  EXPECT_EQ(track.NextPoint(0, 0)->time, 170u);
  EXPECT_EQ(track.PrevPoint(0, 0), nullptr);
  EXPECT_EQ(track.NextPoint(2, 0), nullptr);
}

namespace {

// A table of recordings of two groups: rows 0-2 group 7, row 3 group 8; each recording 1000 frames
// with fixes at 100 and 900.
struct GroupFixture {
  std::vector<MapRow> rows{{7, 1000}, {7, 1000}, {7, 1000}, {8, 1000}};
  std::vector<int> reads;
  RowFixes Fetch() {
    return [this](int row) {
      reads.push_back(row);
      double lat = 35.0 + row * 0.001;
      return GpsList{Fix(100, lat, 139.0), Fix(900, lat + 0.0005, 139.0)};
    };
  }
};

void ExpectElements(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << "element " << i;
}

}  // namespace

TEST(GroupTrack, TheFormerHalfOfTheFirstRecordingIsItsFirstFixAndATrailingZero) {
  GroupFixture g;
  GroupTrackAnswer answer = BuildGroupTrack(g.rows, 1, 7, true, true, g.Fetch());
  ExpectElements(answer.elements, {35.0, 139.0, 100, 0});
  EXPECT_EQ(answer.group.firstRow, 0);
  EXPECT_EQ(answer.group.fileCount, 3);
  EXPECT_EQ(answer.group.recMidindx, 1);
  EXPECT_EQ(answer.jpgNumBase, 0u);
  EXPECT_EQ(g.reads, std::vector<int>{0});
}

TEST(GroupTrack, TheTwoHalvesMeetAtTheCurrentRecording) {
  GroupFixture g;
  // the second recording of the group is current
  GroupTrackAnswer former = BuildGroupTrack(g.rows, 2, 7, true, true, g.Fetch());
  ExpectElements(former.elements, {35.0, 139.0, 100, 35.0005, 139.0, 900, 35.001, 139.0, 1100, 2});
  EXPECT_EQ(former.jpgNumBase, 1000u);
  GroupTrackAnswer latter = BuildGroupTrack(g.rows, 2, 7, false, true, g.Fetch());
  ExpectElements(latter.elements, {35.0015, 139.0, 1900, 35.002, 139.0, 2100, 35.0025, 139.0, 2900, 0});
  EXPECT_EQ(latter.fixes, 3u);
}

TEST(GroupTrack, OfflineNoRecordingIsRead) {
  GroupFixture g;
  GroupTrackAnswer answer = BuildGroupTrack(g.rows, 2, 7, true, false, g.Fetch());
  EXPECT_TRUE(g.reads.empty());
  EXPECT_EQ(answer.elements, std::vector<double>{0});
  EXPECT_EQ(BuildGroupTrack(g.rows, 0, -1, true, true, g.Fetch()).elements.size(), 0u);  // no current recording
}

TEST(MapTrack, GapsLieBetweenFixesMoreThanThreeSecondsApartFromTheSecondFixOn) {
  MapTrack track;
  track.Renew();
  track.List() = {Fix(0, 1, 1), Fix(200, 1, 1), Fix(210, 1, 1), Fix(301, 1, 1), Fix(390, 1, 1)};
  track.MakeBlankAreas(30);  // three seconds: 90 frames
  ASSERT_EQ(track.Gaps().size(), 1u);  // 0-200 is the first pair; 210-301 is 91 frames
  EXPECT_EQ(track.Gaps()[0].first, 210u);
  EXPECT_EQ(track.Gaps()[0].second, 301u);
  EXPECT_FALSE(track.IsInBlankArea(210));
  EXPECT_TRUE(track.IsInBlankArea(211));
  EXPECT_TRUE(track.IsInBlankArea(300));
  EXPECT_FALSE(track.IsInBlankArea(301));
  EXPECT_FALSE(track.IsInBlankArea(100));
}

TEST(MapTrack, AFramesFixIsTheFirstThatIsNotMoreThanThreeSecondsBehindIt) {
  MapTrack track;
  _GpsValEntry out;
  EXPECT_FALSE(track.GetGpsValue(0, 30, 1, &out));  // no list
  track.Renew();
  EXPECT_FALSE(track.GetGpsValue(0, 30, 1, &out));  // empty
  track.List() = {Fix(5, 1, 1, 0)};
  EXPECT_FALSE(track.GetGpsValue(0, 30, 1, &out));  // no valid fix

  track.List() = {Fix(200, 35.0, 139.0), Fix(230, 35.1, 139.0), Fix(260, 35.2, 139.0)};
  struct Case {
    int64_t frame;
    int currentIndex;
    double latitude;
  } cases[] = {
      {100, 1, 35.1},  // well before the track: its first fix does not stand for the frame
      {100, 0, 35.0},  // no current recording: it does
      {110, 1, 35.1},  // exactly three seconds before the first fix is still well before it
      {111, 1, 35.0},  // within three seconds of the first fix
      {300, 1, 35.1},  // 230 + 90 >= 300
      {400, 1, 35.2},  // beyond every fix: the last one
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(track.GetGpsValue(c.frame, 30, c.currentIndex, &out));
    EXPECT_DOUBLE_EQ(out.latitude, c.latitude) << c.frame;
    EXPECT_EQ(out.time, uint32_t(c.frame));
  }
  EXPECT_TRUE(track.IsFrameOnTrack(110, 30, 1));
  EXPECT_FALSE(track.IsFrameOnTrack(109, 30, 1));
  EXPECT_FALSE(track.IsFrameOnTrack(500, 30, 0));
}

TEST(MapTrack, TheFixBeforeASeekIsFoundWithinTheTableAndTheList) {
  MapTrack track;
  EXPECT_FALSE(track.FixBefore(10, 30).has_value());
  track.Renew();
  track.BuildFrameIndex(1000);
  EXPECT_FALSE(track.HasFrameIndex());  // nothing to index
  track.List() = {Fix(0, 1, 1), Fix(10, 1, 1), Fix(10, 2, 2), Fix(20, 1, 1, 0), Fix(50, 1, 1)};
  track.BuildFrameIndex(4000000000LL);  // a frame count no recording has: the table ends at the last fix
  EXPECT_EQ(track.FrameIndexAt(0), 0);
  EXPECT_EQ(track.FrameIndexAt(10), 1);  // the first fix of the frame
  EXPECT_EQ(track.FrameIndexAt(20), -1);  // not valid
  EXPECT_EQ(track.FrameIndexAt(50), 4);
  EXPECT_EQ(track.FrameIndexAt(51), -1);
  EXPECT_EQ(track.FrameIndexAt(-3), -1);

  EXPECT_EQ(track.FixBefore(12, 30), std::optional<size_t>(1));
  EXPECT_EQ(track.FixBefore(12, 1), std::optional<size_t>(1));  // three entries: 12, 11 and 10
  EXPECT_EQ(track.FixBefore(13, 1), std::nullopt);
  EXPECT_EQ(track.FixBefore(10, 1), std::optional<size_t>(1));
  EXPECT_EQ(track.FixBefore(5, 30), std::nullopt);  // entry 0 is never looked at
  EXPECT_EQ(track.FixBefore(1 << 30, 30), std::nullopt);  // far beyond the table
  EXPECT_EQ(track.FixBefore(0, 30), std::nullopt);

  track.List().resize(2);  // the list shrank since the table was built: entry 4 no longer names a fix
  EXPECT_EQ(track.FixBefore(52, 30), std::optional<size_t>(1));
}
