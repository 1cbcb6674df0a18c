// The group-job requests the main window and the backup dialog make from the table of recordings: a
// group's rows, the seconds it spans, the output names, and one request filled from them. Pure, so that
// the rules are checked apart from the windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/jobs/GroupJobRequest.h"
#include "viewer/table/GridFileInfo.h"

namespace viewer {

// The rows of one group: count consecutive rows from first.
struct GroupRows {
  int first = -1;
  int count = 0;
  bool Empty() const { return count <= 0; }
};

// A group's rows: from its first row (FirstRowOfGroup) up to the next row of another group or the
// table's end. None for a group the table does not hold.
GroupRows RowsOfGroup(const std::vector<GridFileInfo>& rows, int group);

// A row's seconds on its group's time line: tChainEnd - tChainStart, 0 for a row that does not end (a
// recording without length), which would count as a negative span.
int64_t ChainedSeconds(const GridFileInfo& row);
int64_t ChainedSeconds(const std::vector<GridFileInfo>& rows, GroupRows group);

// The output name of a group: "G" and the group's chained start in local time ("G%Y-%m-%d-%H-%M-%S").
std::string GroupOutputName(int64_t chainStart);
// The output name of a recording chosen on its own in the backup dialog ("%Y%m%d_%H%M%S", local time).
std::string RecordingOutputName(int64_t start);

// A request for count recordings from table row first: the directory index of firstRow, the output
// path. False when the path does not fit a request (the request then has no path).
bool FillRequest(GroupJobRequest& request, const GridFileInfo& firstRow, int first, int count,
                 const std::string& path);

}  // namespace viewer
