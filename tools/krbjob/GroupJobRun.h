// What krbjob's group-job commands share: SOURCE --groups F:C[,F:C...] [--password TEXT]. The groups
// are list indexes (first:count) in the order krbjob list shows; each becomes one request as the main
// window builds it. The job runs through its PZ_ function; its messages are JSON lines, then the
// summary line. Exit 0 when the job finished, 1 when it failed (WM_JOB_FAILED or no start).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Command.h"
#include "Session.h"
#include "engine/jobs/GroupJobRequest.h"

namespace krbjob {

// The existing folder --out names, as the windows pass an existing folder: InputError for none, an
// empty one or one that is no folder.
std::string OutFolder(const std::string& command, const tools::Arguments& args);
// The main window's request path of a group: the folder, then "/" and the group's name.
std::string InOutFolder(const tools::Arguments& args, const std::string& groupName);

// A PZ_ group-job function: (ignored, requests, count, option).
using GroupJobStart = bool (*)(const void*, const GroupJobRequest*, uint32_t, uint32_t);

struct Group {
  uint32_t first = 0;
  int32_t count = 0;
};

// "F:C,F:C": InputError for anything else, or for numbers out of range.
std::vector<Group> ParseGroups(const std::string& option, const std::string& text);

// What a command adds to the common group-job run. Every part may be left empty.
struct GroupJobPlan {
  std::vector<std::string> options;  // value options of its own, beside --groups and --password
  // Refuses (InputError) groups the command does not take, before the job starts.
  std::function<void(const tools::Arguments&, const std::vector<PZFileInfo>& list, const std::vector<Group>&)> check;
  // The output path of a group's request from the main window's group name; empty: the name itself.
  std::function<std::string(const tools::Arguments&, const std::string& groupName)> path;
  // The files the job wrote, for the summary line.
  std::function<std::vector<std::string>(const std::vector<GroupJobRequest>&)> files;
};

int RunGroupJob(const std::string& command, const std::vector<std::string>& words, GroupJobStart start,
                uint32_t option, const GroupJobPlan& plan = {});

// Runs one job on the session's controller as the main window does: the previous job closed, start
// called, the job waited for and closed as the job-finished handler closes it. Prints the summary line
// with the files and the extra fields; the exit status (0 finished, 1 failed or not started).
int RunJob(const std::string& command, Session& session, const std::function<bool()>& start,
           const std::function<std::vector<std::string>()>& files = {}, const nlohmann::json& extra = {});

// The help text of the options every group-job command takes.
extern const char* const kGroupJobOptionsHelp;

}  // namespace krbjob
