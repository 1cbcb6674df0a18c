/*
 * Turns the ticked rows of a list into filled group-job requests. The entry point first makes the
 * request vector large enough, then hands over to one of two planners, which walk the list in
 * order and fill requests from the front. Both return a plan whose count says how many entries are
 * in use.
 */
#include "viewer/jobs/BackupRequests.h"

#include "viewer/jobs/GroupRequests.h"

namespace viewer {
namespace {

BackupPlan PlanRepair(const std::vector<GridFileInfo>& table, const std::vector<ListedRow>& listed,
                      const std::string& folder, std::vector<GroupJobRequest>& requests) {
  BackupPlan plan;
  for (const ListedRow& listedRow : listed) {
    if (!listedRow.ticked) continue;
    // The row's index is stored in the request as well, and the plan's list of chosen rows stays
    // empty on this path.
    const int r = listedRow.tableRow;
    const GridFileInfo& row = table[size_t(r)];
    plan.jobPath = folder + RecordingOutputName(row.tStart);
    FillRequest(requests[size_t(plan.count)], row, r, 1, plan.jobPath);
    requests[size_t(plan.count)].row = uint32_t(r);
    plan.total += double(ChainedSeconds(row));
    ++plan.count;
  }
  return plan;
}

BackupPlan PlanRuns(const std::vector<GridFileInfo>& table, const std::vector<ListedRow>& listed,
                    const std::string& folder, std::vector<GroupJobRequest>& requests) {
  BackupPlan plan;
  bool previousTicked = false;
  int previousRow = -1;
  for (const ListedRow& listedRow : listed) {
    if (!listedRow.ticked) {
      previousTicked = false;
      continue;
    }
    const int r = listedRow.tableRow;
    const GridFileInfo& row = table[size_t(r)];
    // A run goes on only while table rows are adjacent: ticked rows 4, 5 and 7 of one group give
    // two requests, with counts 2 and 1. The tests before the group comparison keep previousRow
    // from being used as an index while it is still -1.
    const bool startsRequest = plan.count == 0 || !previousTicked ||
                               row.nGroup != table[size_t(previousRow)].nGroup || r != previousRow + 1;
    if (startsRequest) {
      plan.jobPath = folder + RecordingOutputName(row.tStart);
      // The count starts at 0 because the code below adds one for each recording, this first one
      // included.
      FillRequest(requests[size_t(plan.count)], row, r, 0, plan.jobPath);
      ++plan.count;
    }
    GroupJobRequest& request = requests[size_t(plan.count - 1)];
    request.dirIndex = row.byDirIndex;
    request.count += 1;
    plan.total += double(ChainedSeconds(row));
    plan.chosen.push_back(r);
    previousTicked = true;
    previousRow = r;
  }
  return plan;
}

}  // namespace

BackupPlan PlanBackupRequests(const std::vector<GridFileInfo>& table, const std::vector<ListedRow>& listed, bool repair,
                              const std::string& folder, std::vector<GroupJobRequest>& requests) {
  // No planner fills more than one request per listed row, so this size keeps their indexes in
  // range.
  if (requests.size() < listed.size()) requests.resize(listed.size());
  return repair ? PlanRepair(table, listed, folder, requests) : PlanRuns(table, listed, folder, requests);
}

int ReselectRowAfterDelete(const std::vector<int>& chosen, int reselectRow) {
  int before = 0;
  // With rows 2, 3 and 7 chosen, row 5 becomes 3.
  for (int r : chosen) before += r <= reselectRow ? 1 : 0;
  return reselectRow - before;
}

}  // namespace viewer
