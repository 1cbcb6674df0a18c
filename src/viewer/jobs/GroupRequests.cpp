/*
 * Finds a group's rows in the table, sums their seconds, forms output names and fills a single job
 * request. The functions keep no state; the rows found for a group can be passed straight to the
 * summing overload.
 */
#include "viewer/jobs/GroupRequests.h"

#include "viewer/table/FileTable.h"

namespace viewer {

GroupRows RowsOfGroup(const std::vector<GridFileInfo>& rows, int group) {
  const int first = FirstRowOfGroup(rows, group);
  if (first < 0) return {};
  int end = first;
  while (end < int(rows.size()) && rows[size_t(end)].nGroup == group) ++end;
  // the table's last row carries a mark of its own, which is no group's start
  if (end == first) return {};
  return {first, end - first};
}

int64_t ChainedSeconds(const GridFileInfo& row) { return row.tChainEnd > 0 ? row.tChainEnd - row.tChainStart : 0; }

// An empty group (first -1, count 0) never enters the loop, so it gives 0 without indexing the
// table.
int64_t ChainedSeconds(const std::vector<GridFileInfo>& rows, GroupRows group) {
  int64_t total = 0;
  for (int r = group.first; r < group.first + group.count; ++r) total += ChainedSeconds(rows[size_t(r)]);
  return total;
}

std::string GroupOutputName(int64_t chainStart) { return "G" + FormatLocalTime(chainStart, "%Y-%m-%d-%H-%M-%S"); }

std::string RecordingOutputName(int64_t start) { return FormatLocalTime(start, "%Y%m%d_%H%M%S"); }

bool FillRequest(GroupJobRequest& request, const GridFileInfo& firstRow, int first, int count,
                 const std::string& path) {
  // Clearing first drops whatever an earlier job left in the request. The path goes in last, so
  // the other fields are set even when the result is false.
  request = GroupJobRequest{};
  request.dirIndex = firstRow.byDirIndex;
  request.first = uint32_t(first);
  request.count = count;
  return SetRequestPath(request, path);
}

}  // namespace viewer
