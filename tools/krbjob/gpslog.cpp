// krbjob gpslog IMAGE --out DIR [--blocks K,L,...]: the KML export of the card's GPS log.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Command.h"
#include "GroupJobRun.h"
#include "Session.h"
#include "engine/jobs/kml/GpsLogFile.h"
#include "engine/jobs/kml/GpsLogTracks.h"
#include "engine/pz/PZ.h"

namespace {

// The blocks the job is handed: index entries K, L, ... in that order, or by default the non-empty
// blocks whose first record has a fix, earliest first. Empty when the card holds no log.
std::vector<GPSLOG_LIST> ChooseBlocks(const tools::Arguments& args) {
  QDiskFileIO log;
  // A missing log is not an error yet: without --blocks it gives an empty list, and the job is
  // still run with that.
  const bool found = OpenGpsLog(log);
  const std::string* chosen = args.Value("--blocks");
  if (!chosen) return found ? GpsLogFixBlocks(log) : std::vector<GPSLOG_LIST>{};
  if (!found) throw tools::InputError("gpslog: --blocks: the card holds no GPS log");
  const std::vector<GpsLogIndexEntry> index = ReadGpsLogIndex(log);
  std::vector<GPSLOG_LIST> blocks;
  // The parser's limit is the largest index a log can have, while this log may hold fewer entries,
  // so each number is checked again. With 3 entries, 0 to 2 pass and 3 is refused.
  for (uint64_t k : tools::ParseDecimalList("--blocks", *chosen, 0, kGpsLogIndexEntries - 1)) {
    if (k >= index.size()) throw tools::InputError("gpslog: --blocks: the log's index holds " + std::to_string(index.size()) + " entries");
    // Not every index entry can be expressed as a block. One that cannot stops the command instead
    // of being left out silently.
    const std::optional<GPSLOG_LIST> block = GpsLogBlockOf(log, index[k]);
    if (!block) throw tools::InputError("gpslog: --blocks: entry " + std::to_string(k) + " lies beyond what a block can name");
    blocks.push_back(*block);
  }
  return blocks;
}

// The day is derived from the block's date by the same function that Documents uses, so the
// summary and the file names agree on it.
nlohmann::json BlockJson(const GPSLOG_LIST& b) {
  return {{"day", GpsLogDayOf(b.date).text}, {"offset", b.offset}, {"size", b.size}};
}

// The documents of the blocks' days, each once, in the order the job writes them.
std::vector<std::string> Documents(const std::string& prefix, const std::vector<GPSLOG_LIST>& blocks) {
  std::vector<std::string> files;
  for (const GPSLOG_LIST& b : blocks) {
    const std::string path = GpsLogDocumentPath(prefix, GpsLogDayOf(b.date));
    // Blocks of one day share a document, so two blocks of the same day add one path. The linear
    // search keeps the order of first appearance, and a path with no file on disk is left out.
    if (std::find(files.begin(), files.end(), path) == files.end() && std::filesystem::exists(path)) files.push_back(path);
  }
  return files;
}

int GpsLog(const std::vector<std::string>& words) {
  const tools::Arguments args = tools::ParseArguments("gpslog", words, {"--out", "--blocks", "--password"}, {});
  if (args.positional.size() != 1) throw tools::InputError("gpslog: expected one IMAGE");
  // The output folder is dealt with before the session opens the card, so a bad --out is reported
  // without any engine work.
  const std::string out = krbjob::OutFolder("gpslog", args);
  const std::string* password = args.Value("--password");
  krbjob::Session session(args.positional[0], password ? std::optional<std::string>(*password) : std::nullopt);
  // A Session also opens folders and single recordings, which have no card log to export, so the
  // kind must be checked here.
  if (session.Kind() != krbjob::SourceKind::Card) throw tools::InputError("gpslog: " + args.positional[0] + " is no card image");

  // This has to follow the opening of the session, because the log is looked for on the card that
  // the session opened.
  const std::vector<GPSLOG_LIST> blocks = ChooseBlocks(args);
  // The slash makes the prefix a folder: "/tmp/kml" becomes "/tmp/kml/", and the document name is
  // appended to it.
  const std::string prefix = out + "/";
  // An explicit array keeps "blocks" a list, printed as [], when there is nothing to export.
  nlohmann::json chosen = nlohmann::json::array();
  for (const GPSLOG_LIST& b : blocks) chosen.push_back(BlockJson(b));
  // The first function starts the job and the second lists its documents. The second is passed as
  // a function, not as a finished list, because Documents looks at the disk and must do so after
  // the job has written. Both capture locals by reference, which is sound as long as they are
  // called before RunJob returns.
  return krbjob::RunJob(
      "gpslog", session, [&] { return PZ_KMLByGPSLog(prefix, blocks); }, [&] { return Documents(prefix, blocks); },
      {{"blocks", chosen}});
}

// The static object registers the command before main runs, so adding a command needs no change in
// main.
tools::Registration reg("gpslog", "gpslog IMAGE --out DIR [--blocks K,L,...] [--password TEXT]",
                        "Writes the card's GPS log as KML documents, one a day, as the backup dialog's GPS-log\n"
                        "export does: DIR/Gps_LogYYYYMMDD.kml, the day in local time. The job finds the log on the\n"
                        "card. Each message is one JSON line, then the summary line: result (finished or failed),\n"
                        "progress, files (the documents) and blocks (each block handed to the job: its day, file\n"
                        "offset and size). Exit 0 when the job finished, 1 when it failed.\n"
                        "--out DIR            an existing folder for the documents\n"
                        "--blocks K,L,...     the log's index entries to export, from 0, in that order; by default\n"
                        "                     every non-empty block whose first record has a fix, earliest first\n"
                        "                     (blocks of the same time in index order)\n"
                        "--password TEXT      the card's password",
                        GpsLog);

}  // namespace
