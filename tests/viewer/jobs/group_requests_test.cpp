#include "viewer/jobs/GroupRequests.h"

#include <gtest/gtest.h>

#include "platform/TimeZone.h"
#include "viewer/jobs/JobTables.h"

using namespace viewer;
using jobstest::Build;
using jobstest::Rec;

// Where each group lies in the table: its first row and its count; a group of one recording and the
// last group, which ends at the table's last row.
TEST(GroupRequests, EachGroupsRowsFromItsFirstRowToTheNextGroup) {
  // groups: 0 = rows 0-1, 1 = row 2 (locked), 2 = rows 3-5 (the last row carries its own mark)
  const FileTable table = Build({{0, 100}, {10, 100}, {60, 100, 0x08}, {120, 100}, {130, 100}, {140, 100}});
  struct Case {
    int group, first, count;
  } cases[] = {{0, 0, 2}, {1, 2, 1}, {2, 3, 3}, {3, -1, 0}, {-1, -1, 0}};
  for (const Case& c : cases) {
    const GroupRows rows = RowsOfGroup(table.rows, c.group);
    EXPECT_EQ(rows.first, c.first) << c.group;
    EXPECT_EQ(rows.count, c.count) << c.group;
  }
  // one group running to the end: the last row's mark is not the start of another group
  const FileTable one = Build({{0, 100}, {10, 100}, {20, 100}});
  EXPECT_EQ(RowsOfGroup(one.rows, 0).count, 3);
  EXPECT_TRUE(RowsOfGroup(one.rows, 1).Empty());
}

TEST(GroupRequests, AGroupsSecondsCountOnlyRecordingsThatEnd) {
  // 10.5 s and 10 s chained, then a repairable recording without frames (a group of its own)
  const FileTable table = Build({{0, 105}, {11, 100}, {60, 0, 0, 1}});
  EXPECT_EQ(ChainedSeconds(table.rows, RowsOfGroup(table.rows, 0)), 10 + 10);
  // its chained end is 0: counted as nothing, never as a span back to 1970
  EXPECT_EQ(ChainedSeconds(table.rows, RowsOfGroup(table.rows, 1)), 0);
}

TEST(GroupRequests, OutputNamesAreLocalTimes) {
  platform::ScopedTimeZone zone("JST-9");
  const int64_t t = 1773448200;  // 2026-03-14 00:30:00 UTC
  EXPECT_EQ(GroupOutputName(t), "G2026-03-14-09-30-00");
  EXPECT_EQ(RecordingOutputName(t), "20260314_093000");
}

TEST(GroupRequests, ARequestCarriesTheGroupsFirstRowAndItsPath) {
  const FileTable table = Build({{0, 100}, {10, 100}, {60, 100}});
  GroupJobRequest request;
  request.row = 77;  // filled anew
  ASSERT_TRUE(FillRequest(request, table.rows[2], 2, 1, "/media/backup/G2026-03-14-09-01-00"));
  EXPECT_EQ(request.dirIndex, 2u);
  EXPECT_EQ(request.row, 0u);
  EXPECT_EQ(request.first, 2u);
  EXPECT_EQ(request.count, 1);
  EXPECT_EQ(RequestPath(request), "/media/backup/G2026-03-14-09-01-00");
  // a path longer than a request holds is refused whole, never cut into another name
  EXPECT_FALSE(FillRequest(request, table.rows[0], 0, 2, "/" + std::string(400, 'a')));
  EXPECT_FALSE(HasRequestPath(request));
}
