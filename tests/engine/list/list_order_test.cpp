/*
 * Checks the order of a recording list and the conversion of header dates to seconds on which it
 * rests. Records are built in memory from little more than a group, a date and a path, so no file
 * is read. Sorting comes first and grouping second, because grouping takes its order from the
 * sorted list. Header dates are local time, so tests that compare seconds pin the zone, and the
 * conversion of a whole list is held against the conversion of a single date.
 */
#include "engine/list/ListOrder.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/TimeZone.h"

namespace {

// The date bytes are year after 2000, month, day, hour, minute and second. Only the minute varies
// here, so a smaller minute means an earlier start.
PZFileInfo At(uint16_t group, uint8_t minute, const char* path) {
  PZFileInfo r;
  r.group = group;
  r.date = {26, 3, 14, 9, minute, 0};
  r.file.path = path;
  return r;
}

std::vector<std::string> Paths(const std::vector<PZFileInfo>& list) {
  std::vector<std::string> out;
  for (const PZFileInfo& r : list) out.push_back(r.file.path);
  return out;
}

}  // namespace

TEST(ListOrder, GroupsFollowTheirEarliestRecordingAndKeepTheirOrder) {
  // start-time order with groups 3, 1, 3, 2
  std::vector<PZFileInfo> list{At(2, 40, "d"), At(3, 10, "a"), At(3, 30, "c"), At(1, 20, "b")};
  SortFileList(list);
  EXPECT_EQ(Paths(list), (std::vector<std::string>{"a", "b", "c", "d"}));
  // Group 3 starts at minute 10, so "c" at minute 30 moves up behind "a" and passes "b" at minute
  // 20. Ordering by group number would put "b" first.
  GroupFileList(list);
  EXPECT_EQ(Paths(list), (std::vector<std::string>{"a", "c", "b", "d"}));
}

TEST(ListOrder, HeaderDatesAreLocalTimeWithFieldsCarriedOver) {
  platform::ScopedTimeZone zone("UTC");
  const uint8_t date[6] = {26, 3, 14, 9, 30, 5};
  EXPECT_EQ(HeaderDateToTime(date), 1773480605);  // 2026-03-14 09:30:05 UTC
  // month 0 is December of the year before
  const uint8_t month0[6] = {26, 0, 1, 0, 0, 0};
  const uint8_t december[6] = {25, 12, 1, 0, 0, 0};
  EXPECT_EQ(HeaderDateToTime(month0), HeaderDateToTime(december));
  PZFileInfo early = At(0, 0, "x"), late = At(0, 0, "y");
  // With month 0 carried back, the two dates are one hour apart: 30 November 23:00 and 1 December
  // 00:00.
  early.date = {25, 11, 30, 23, 0, 0};
  late.date = {26, 0, 1, 0, 0, 0};  // 2025-12-01
  EXPECT_TRUE(CompareFileDate(early, late));
  EXPECT_FALSE(CompareFileDate(late, early));
}

TEST(ListOrder, AZoneAheadOfUtcMovesTheStart) {
  // A POSIX zone string counts the other way round: "JST-9" is nine hours ahead of UTC, so
  // 09:30:05 there is 00:30:05 UTC.
  platform::ScopedTimeZone zone("JST-9");
  const uint8_t date[6] = {26, 3, 14, 9, 30, 5};
  EXPECT_EQ(HeaderDateToTime(date), 1773480605 - 9 * 3600);
}

TEST(ListOrder, WhetherAPathHasNoExtension) {
  // Only the part behind the last slash or backslash counts, so a dot in a folder name is no
  // extension, while a bare dot at the end of a name is one.
  const std::pair<const char*, bool> cases[] = {
      {"/media/card/DCIM", true},    {"/media/card/a.avi", false}, {"C:\\rec\\folder", true},
      {"C:\\rec.d\\folder", true},   {"rec.avi", false},           {"plain", true},
      {"/media/dot.dir/", true},     {"", true},                   {"/a/b.", false},
  };
  for (const auto& [path, none] : cases) EXPECT_EQ(HasNoExtension(path), none) << path;
}

TEST(ListOrder, StartTimesAgreeWithTheOneByOneConversionAcrossZoneChanges) {
  // Lord Howe moves its clocks by half an hour, not a whole one, so one offset can't be assumed
  // for a full hour there.
  for (const char* zone : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "UTC"}) {
    platform::ScopedTimeZone tz(zone);
    std::vector<PZFileInfo> list;
    // every day of 2026 (and a few that do not exist) at the hours around the zones' changes, several
    // dates in each hour, as a recorder's one-minute recordings come
    for (uint8_t month = 1; month <= 12; ++month) {
      for (uint8_t day = 1; day <= 31; ++day) {
        for (uint8_t hour : {0, 1, 2, 3, 12, 23}) {
          for (uint8_t minute : {0, 30, 59}) {
            PZFileInfo r;
            r.date = {26, month, day, hour, minute, minute == 59 ? uint8_t{59} : uint8_t{0}};
            list.push_back(r);
          }
        }
      }
    }
    // Fields out of range have to carry over in the list form exactly as they do in the single
    // form.
    for (const auto& d : std::vector<std::array<uint8_t, 6>>{{26, 0, 1, 0, 0, 0}, {26, 13, 40, 25, 61, 61}})
      list.push_back(PZFileInfo{}), list.back().date = d;
    const std::vector<int64_t> times = StartTimes(list);
    for (size_t i = 0; i < list.size(); ++i)
      ASSERT_EQ(times[i], HeaderDateToTime(list[i].date.data())) << zone << " record " << i;
  }
}

// All three dates share one hour, so an offset remembered from the list before would give wrong
// times in the next zone.
TEST(ListOrder, StartTimesFollowAZoneChangedBetweenTwoLists) {
  std::vector<PZFileInfo> list{At(0, 10, "a"), At(0, 20, "b"), At(0, 30, "c")};  // one hour
  for (const char* zone : {"Europe/Berlin", "JST-9", "America/New_York"}) {
    platform::ScopedTimeZone tz(zone);
    const std::vector<int64_t> times = StartTimes(list);
    for (size_t i = 0; i < list.size(); ++i)
      EXPECT_EQ(times[i], HeaderDateToTime(list[i].date.data())) << zone << " record " << i;
  }
}
