// The backup dialog's request rules on a small table: runs of ticked recordings in one group, the
// repair's one request per recording, the names, the seconds and the row played after a delete.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/TimeZone.h"
#include "viewer/jobs/BackupRequests.h"
#include "viewer/jobs/GroupRequests.h"

using namespace viewer;

namespace {

// The parts of a GroupJobRequest these tests compare, with the path cut to its last component. The
// defaulted equality lets whole vectors be compared in one EXPECT_EQ.
struct Made {
  int first, count, row;
  std::string name;
  bool operator==(const Made&) const = default;
};

// gtest finds this by argument-dependent lookup and prints a failed comparison in readable form.
std::ostream& operator<<(std::ostream& os, const Made& m) {
  return os << "{" << m.first << ", " << m.count << ", " << m.row << ", " << m.name << "}";
}

// Groups 0 (rows 0-2) and 1 (rows 3-4); a minute apart, each row 60 s long on its chain, row i's
// directory slot 10 + i.
std::vector<GridFileInfo> Table() {
  std::vector<GridFileInfo> table;
  const int groups[] = {0, 0, 0, 1, 1};
  for (int i = 0; i < 5; ++i) {
    GridFileInfo row;
    row.nGroup = groups[i];
    row.tStart = 1773480600 + 60 * i;  // 2026-03-14 09:30:00 UTC
    row.tEnd = row.tStart + 60;
    row.tChainStart = row.tStart;
    row.tChainEnd = row.tStart + 60;
    // The offset of 10 keeps slots and row numbers apart, so a request that took one for the other
    // fails the dirIndex check.
    row.byDirIndex = uint8_t(10 + i);
    table.push_back(row);
  }
  return table;
}

// Only rows in the first list get an entry, in that order; an entry's position need not be its
// table row: with rows {1, 4}, entry 1 stands for row 4.
std::vector<ListedRow> Listed(const std::vector<int>& rows, const std::vector<int>& ticked) {
  std::vector<ListedRow> listed;
  for (int r : rows) listed.push_back({r, std::find(ticked.begin(), ticked.end(), r) != ticked.end()});
  return listed;
}

// Reads only the first count requests, as the vector may be longer than what the plan filled.
std::vector<Made> MadeOf(const std::vector<GroupJobRequest>& requests, int count) {
  std::vector<Made> made;
  for (int i = 0; i < count; ++i) {
    const GroupJobRequest& r = requests[size_t(i)];
    made.push_back({int(r.first), r.count, int(r.row), std::filesystem::path(RequestPath(r)).filename()});
  }
  return made;
}

}  // namespace

TEST(BackupRequests, TickedRowsBecomeRequests) {
  platform::ScopedTimeZone zone("UTC0");
  struct Case {
    const char* name;
    std::vector<int> listedRows, ticked;
    bool repair;
    std::vector<Made> made;
    // Table rows the plan reports as chosen; a repair reports none, though it makes requests.
    std::vector<int> chosen;
    // Seconds over the ticked rows, 60 for each: three rows give 180.
    double total;
  } cases[] = {
      {"nothing ticked", {0, 1, 2}, {}, false, {}, {}, 0},
      {"one run", {0, 1, 2}, {0, 1, 2}, false, {{0, 3, 0, "20260314_093000"}}, {0, 1, 2}, 180},
      {"an unticked row splits the run", {0, 1, 2}, {0, 2}, false,
       {{0, 1, 0, "20260314_093000"}, {2, 1, 0, "20260314_093200"}}, {0, 2}, 120},
      {"a new group starts a request", {0, 1, 2, 3, 4}, {2, 3}, false,
       {{2, 1, 0, "20260314_093200"}, {3, 1, 0, "20260314_093300"}}, {2, 3}, 120},
      {"listed rows that do not follow each other", {0, 2}, {0, 2}, false,
       {{0, 1, 0, "20260314_093000"}, {2, 1, 0, "20260314_093200"}}, {0, 2}, 120},
      {"a repair: one request a recording", {1, 4}, {1, 4}, true,
       {{1, 1, 1, "20260314_093100"}, {4, 1, 4, "20260314_093400"}}, {}, 120},
  };
  const std::vector<GridFileInfo> table = Table();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One element per listed row is enough, since a ticked row starts at most one request.
    std::vector<GroupJobRequest> requests(c.listedRows.size());
    const BackupPlan plan = PlanBackupRequests(table, Listed(c.listedRows, c.ticked), c.repair, "/out/", requests);
    EXPECT_EQ(MadeOf(requests, plan.count), c.made);
    EXPECT_EQ(plan.chosen, c.chosen);
    EXPECT_DOUBLE_EQ(plan.total, c.total);
    // The job's path is that of the last request, so ticking rows 0 and 2 gives
    // /out/20260314_093200; without requests it stays empty.
    EXPECT_EQ(plan.jobPath, c.made.empty() ? std::string() : "/out/" + c.made.back().name);
    // For the run of rows 0 to 2 this expects 10 + 0 + 3 - 1 = 12, the slot of row 2.
    for (int i = 0; i < plan.count; ++i)
      EXPECT_EQ(requests[size_t(i)].dirIndex, 10u + requests[size_t(i)].first + requests[size_t(i)].count - 1)
          << "the directory slot of the request's last recording";
  }
}

// The row moves up by one for each deleted row before it: with 0 and 1 gone, row 3 becomes 3 - 2 =
// 1. If the row itself is deleted, the one before it is taken.
TEST(BackupRequests, TheRowPlayedAfterADeleteIsTheSameRecording) {
  EXPECT_EQ(ReselectRowAfterDelete({}, 3), 3);
  EXPECT_EQ(ReselectRowAfterDelete({0, 1}, 3), 1);
  EXPECT_EQ(ReselectRowAfterDelete({3}, 3), 2) << "the row itself goes";
  EXPECT_EQ(ReselectRowAfterDelete({4, 5}, 3), 3) << "rows after it change nothing";
}
