// The backup dialog's rules: the recordings a person ticked become group-job requests. Pure, so that
// they are checked apart from the dialog.
#pragma once

#include <string>
#include <vector>

#include "engine/jobs/GroupJobRequest.h"
#include "viewer/table/GridFileInfo.h"

namespace viewer {

// A row of the dialog's list: the table row of its recording, and whether it is ticked.
struct ListedRow {
  int tableRow;
  bool ticked;
};

struct BackupPlan {
  int count = 0;          // requests filled, from the first
  double total = 0;       // the chained seconds of the chosen recordings
  std::vector<int> chosen;  // the table rows the requests hold (not for a repair)
  std::string jobPath;    // the last request's output path
};

// Fills requests (as many as listed, all empty) from the ticked rows. A repair makes one request per
// ticked recording, each a group of its own; every other job makes one request per run of ticked
// recordings that follow each other in one group. Names are folder (with its separator) and the
// first recording's start.
BackupPlan PlanBackupRequests(const std::vector<GridFileInfo>& table, const std::vector<ListedRow>& listed, bool repair,
                              const std::string& folder, std::vector<GroupJobRequest>& requests);

// The row to play after a delete of the chosen rows: the same recording, fewer rows before it.
int ReselectRowAfterDelete(const std::vector<int>& chosen, int reselectRow);

}  // namespace viewer
