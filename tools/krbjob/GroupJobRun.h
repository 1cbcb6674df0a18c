// What krbjob's group-job commands share: SOURCE --groups F:C[,F:C...] [--password TEXT]. The groups
// are list indexes (first:count) in the order krbjob list shows; each becomes one request as the main
// window builds it. The job runs through its PZ_ function; its messages are JSON lines, then the
// summary line. Exit 0 when the job finished, 1 when it failed (WM_JOB_FAILED or no start).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/jobs/GroupJobRequest.h"

namespace krbjob {

// A PZ_ group-job function: (ignored, requests, count, option).
using GroupJobStart = bool (*)(const void*, const GroupJobRequest*, uint32_t, uint32_t);

struct Group {
  uint32_t first = 0;
  int32_t count = 0;
};

// "F:C,F:C": InputError for anything else, or for numbers out of range.
std::vector<Group> ParseGroups(const std::string& option, const std::string& text);

int RunGroupJob(const std::string& command, const std::vector<std::string>& words, GroupJobStart start,
                uint32_t option);

// The help text of the options every group-job command takes.
extern const char* const kGroupJobOptionsHelp;

}  // namespace krbjob
