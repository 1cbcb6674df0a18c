/*
 * Turns a command line of recording groups into one engine job and reports how it ended.
 * RunGroupJob parses the words, opens the session, reads the recording list and builds one request
 * for each group, with the command's own checks and paths coming from its plan. It then hands a
 * start function to RunJob, which closes the previous job, starts the new one, waits for its
 * thread and prints the summary. Bad input is thrown as InputError before the job starts; a job
 * that fails is told by the exit status instead.
 */
#include "GroupJobRun.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "Command.h"
#include "Session.h"
#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/jobs/JobConversions.h"

namespace krbjob {
namespace {

// The main window's table holds at most 256 rows; a little beyond lets a group run past the list's end.
constexpr uint64_t kMaxGroupIndex = 65535;
constexpr auto kJobPoll = std::chrono::milliseconds(10);

// The main window's group name: "G%Y-%m-%d-%H-%M-%S" of the first recording's start, in local time. A
// group that begins beyond the list is named by its index; delete and unlock only need a name.
std::string GroupName(const std::vector<PZFileInfo>& list, uint32_t first) {
  // With 12 recordings in the list, a group that begins at 300 is named "G300".
  if (first >= list.size()) return "G" + std::to_string(first);
  const std::time_t start = static_cast<std::time_t>(RecDateToTime(list[first].date.data()));
  std::tm local{};
  char name[32] = "G";
  // A date that gives no time leaves the name at the bare "G" it was initialised with.
  if (start != -1 && localtime_r(&start, &local)) std::strftime(name, sizeof name, "G%Y-%m-%d-%H-%M-%S", &local);
  return name;
}

// Copies the player's records into a vector that can be indexed. The walk goes on from the
// player's own pointer, not from the copy.
std::vector<PZFileInfo> ListOf(MediaPlayCtrl* player) {
  std::vector<PZFileInfo> list;
  int status = -1;
  for (const PZFileInfo* r = PZ_GetFirstFileInfo(player, &status); r; r = PZ_GetNextFileInfo(player, r))
    list.push_back(*r);
  return list;
}

}  // namespace

const char* const kGroupJobOptionsHelp =
    "--groups F:C,...     the groups: first list index and count of recordings each, in the order\n"
    "                     krbjob list shows (a group may run past the list's end)\n"
    "--password TEXT      the card's password";

// The error code keeps is_directory from throwing, so a path that is absent or cannot be examined
// gets the same refusal as a plain file.
std::string OutFolder(const std::string& command, const tools::Arguments& args) {
  const std::string* out = args.Value("--out");
  if (!out || out->empty()) throw tools::InputError(command + ": --out DIR is needed");
  std::error_code ec;
  if (!std::filesystem::is_directory(*out, ec)) throw tools::InputError(command + ": --out " + *out + " is not a folder");
  return *out;
}

// Needs --out among the parsed values, since the result of Value is used as it is; OutFolder is
// the check for that.
std::string InOutFolder(const tools::Arguments& args, const std::string& groupName) {
  return *args.Value("--out") + "/" + groupName;
}

// "0:3,5:2" gives {0, 3} and {5, 2}. An empty text or a trailing comma leaves an item without a
// colon and is refused, so the result holds at least one group.
std::vector<Group> ParseGroups(const std::string& option, const std::string& text) {
  std::vector<Group> groups;
  size_t at = 0;
  while (true) {
    const size_t comma = text.find(',', at);
    const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    const size_t colon = item.find(':');
    if (colon == std::string::npos) throw tools::InputError(option + ": \"" + item + "\" is not FIRST:COUNT");
    Group g;
    // The split is at the first colon. In "1:2:3" the count text is "2:3", which ParseDecimal
    // refuses because it takes digits only.
    g.first = static_cast<uint32_t>(tools::ParseDecimal(option, item.substr(0, colon), 0, kMaxGroupIndex));
    // The limit of 65535 keeps the value well inside int32_t. A count of 0 passes here; a command
    // that does not want it refuses it in its plan's check.
    g.count = static_cast<int32_t>(tools::ParseDecimal(option, item.substr(colon + 1), 0, kMaxGroupIndex));
    groups.push_back(g);
    if (comma == std::string::npos) return groups;
    at = comma + 1;
  }
}

// Blocks until the job's thread has ended, so whatever start refers to need only live as long as
// this call.
int RunJob(const std::string& command, Session& session, const std::function<bool()>& start,
           const std::function<std::vector<std::string>()>& files, const nlohmann::json& extra) {
  MessageLog& log = session.Log();
  log.StartClock();
  PZ_StopJob(session.Ctrl());  // as the main window does before every job
  const bool started = start();
  if (started) {
    while (session.Ctrl()->m_JobCtx.IsThreadRunning()) std::this_thread::sleep_for(kJobPoll);
    PZ_StopJob(session.Ctrl());  // the job-finished handler ends the job
  }
  // The messages must be out before they are counted and before the summary, which is to be the
  // last line.
  log.WaitUntilPrinted();
  // A thread that ends is not enough: without a finished message, or with even one failed message,
  // the job counts as failed.
  const bool finished = started && log.Count(WM_JOB_FAILED) == 0 && log.Count(WM_JOB_FINISHED) > 0;
  nlohmann::json summary = JobSummary(log, finished, started && files ? files() : std::vector<std::string>{});
  // The default extra is null, not an object, and adds nothing. A key that the summary already has
  // is overwritten.
  if (extra.is_object()) summary.update(extra);
  std::printf("%s\n", summary.dump().c_str());
  std::fflush(stdout);
  if (!started) std::fprintf(stderr, "%s: the job did not start\n", command.c_str());
  return finished ? 0 : tools::kExitFailed;
}

// The plan's own options are merged with the common ones before parsing, because ParseArguments
// refuses words it does not know.
int RunGroupJob(const std::string& command, const std::vector<std::string>& words, GroupJobStart start,
                uint32_t option, const GroupJobPlan& plan) {
  std::set<std::string> valued = {"--groups", "--password"};
  valued.insert(plan.options.begin(), plan.options.end());
  const tools::Arguments args = tools::ParseArguments(command, words, valued, {});
  if (args.positional.size() != 1) throw tools::InputError(command + ": expected one SOURCE");
  const std::string* groupsText = args.Value("--groups");
  if (!groupsText) throw tools::InputError(command + ": --groups is needed");
  const std::vector<Group> groups = ParseGroups("--groups", *groupsText);
  const std::string* password = args.Value("--password");
  // No --password gives an empty optional, while an empty text given with it is passed on as a
  // password.
  Session session(args.positional[0], password ? std::optional<std::string>(*password) : std::nullopt);

  const std::vector<PZFileInfo> list = ListOf(session.Player());
  if (plan.check) plan.check(args, list, groups);
  std::vector<GroupJobRequest> requests(groups.size());
  for (size_t i = 0; i < groups.size(); ++i) {
    requests[i].first = groups[i].first;
    requests[i].count = groups[i].count;
    // A group that begins beyond the list has no recording to take the index from, so dirIndex
    // keeps its initial value.
    if (groups[i].first < list.size()) requests[i].dirIndex = list[groups[i].first].index;
    const std::string name = GroupName(list, groups[i].first);
    const std::string path = plan.path ? plan.path(args, name) : name;
    if (!SetRequestPath(requests[i], path)) throw tools::InputError(command + ": the output path " + path + " is too long");
  }
  // The lambdas hold references to requests and plan, which is sound because RunJob returns only
  // after the job has ended.
  return RunJob(
      command, session,
      [&] { return start(nullptr, requests.data(), static_cast<uint32_t>(requests.size()), option); },
      [&] { return plan.files ? plan.files(requests) : std::vector<std::string>{}; });
}

}  // namespace krbjob
