// krbjob snapshot SOURCE: the main window's snapshot of one frame: the list entry opened, the frame
// shown paused, the request, the repaint, then the EXIF date and GPS tags when the frame has a fix.
// One JSON object names every file written.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "Command.h"
#include "Session.h"
#include "engine/snapshot/SnapshotNames.h"

namespace {

// The main window asks for its snapshots in red (0x0000FF), with name mode 0 and value 0.
constexpr platform::COLORREF kSnapshotColour = platform::RGB(255, 0, 0);
// Upper bound of both --mode and --value: the largest number that still fits the uint32_t the
// parsed value is cast to.
constexpr uint32_t kMaxNameMode = 0xFFFFFFFFu;
// Of the fix, only latitude, longitude, speed and course are handed on, so this constant fills the
// altitude of the tags.
constexpr double kAltitudeUnknown = 0.0;
constexpr int kSpeedUnitKmh = 0;

// The members' initial values are what an option left out means. index and out have them too, but
// ParseSnapshot refuses a command that lacks either option.
struct SnapshotOptions {
  std::string source;
  std::optional<std::string> password;
  uint32_t index = 0;
  uint32_t frame = 0;
  std::string out;
  uint32_t nameMode = kSnapNameAsGiven;
  uint32_t value = 0;
  int displayMode = static_cast<int>(kDisplayBoth);
};

// Turns the words into options or throws InputError. It runs before the session is made, so a bad
// command line never opens the source.
SnapshotOptions ParseSnapshot(const std::vector<std::string>& words) {
  const tools::Arguments args = tools::ParseArguments(
      "snapshot", words, {"--index", "--frame", "--out", "--mode", "--value", "--display", "--password"}, {});
  if (args.positional.size() != 1) throw tools::InputError("snapshot: expected one SOURCE");
  SnapshotOptions o;
  o.source = args.positional[0];
  // Copied only when the option is present, so that no password and an empty one stay different
  // for the session.
  if (const std::string* v = args.Value("--password")) o.password = *v;
  const std::string* index = args.Value("--index");
  if (!index) throw tools::InputError("snapshot: --index N is required");
  // The range is checked on the wide value before the cast, so the cast to 32 bits loses nothing.
  o.index = static_cast<uint32_t>(tools::ParseDecimal("--index", *index, 0, 255));
  // The ceiling of 16,777,215 also fits an int, so the casts to int for PZ_Seek later cannot turn
  // the frame number negative.
  if (const std::string* v = args.Value("--frame")) o.frame = static_cast<uint32_t>(tools::ParseDecimal("--frame", *v, 0, 0xFFFFFF));
  const std::string* out = args.Value("--out");
  if (!out || out->empty()) throw tools::InputError("snapshot: --out PATH is required");
  o.out = *out;
  if (const std::string* v = args.Value("--mode")) o.nameMode = static_cast<uint32_t>(tools::ParseDecimal("--mode", *v, 0, kMaxNameMode));
  if (const std::string* v = args.Value("--value")) o.value = static_cast<uint32_t>(tools::ParseDecimal("--value", *v, 0, kMaxNameMode));
  if (const std::string* v = args.Value("--display"))
    o.displayMode = static_cast<int>(tools::ParseDecimal("--display", *v, kDisplayBoth, kDisplaySecond));
  return o;
}

// The list entry the snapshot is taken of (a recording file's only entry, 0).
const PZFileInfo& Entry(krbjob::Session& session, const SnapshotOptions& o) {
  // n counts the entries passed. With index 5 on a list of three it runs through 0, 1 and 2 and
  // leaves the loop as 3, which is the count the error message gives. The reference returned is to
  // the entry the player handed out, not to a copy, so it is used only while the session lives.
  uint32_t n = 0;
  for (const PZFileInfo* r = PZ_GetFirstFileInfo(session.Player(), nullptr); r; r = PZ_GetNextFileInfo(session.Player(), r))
    if (n++ == o.index) return *r;
  throw tools::InputError("--index: " + o.source + " lists " + std::to_string(n) + " recordings");
}

// Uses the file_size overload that reports through ec instead of throwing: a file whose size
// cannot be read is still listed, with 0 bytes.
nlohmann::json FileJson(const std::string& path) {
  std::error_code ec;
  const uintmax_t bytes = std::filesystem::file_size(path, ec);
  return {{"path", tools::EscapedBytes(path)}, {"bytes", ec ? 0 : bytes}};
}

// Runs in a fixed order: options, session, list entry, display mode, opening, seek, request,
// repaint, outcome, tags, summary. Failures up to the seek throw; after it, the JSON object is
// printed even when nothing was written.
int Snapshot(const std::vector<std::string>& words) {
  const SnapshotOptions o = ParseSnapshot(words);
  krbjob::Session session(o.source, o.password, false);
  MediaPlayCtrl* player = session.Player();
  const PZFileInfo& entry = Entry(session, o);
  // Frames count from 0, so a recording of 90 frames takes 0 to 89, and one with no frames refuses
  // any number.
  if (o.frame >= entry.totalFrames)
    throw tools::InputError("--frame: the recording has " + std::to_string(entry.totalFrames) + " frames");
  // Set ahead of opening and seeking, so that the frame is already shown in the chosen mode when
  // the snapshot is requested.
  PZ_SetDisplayMode(player, o.displayMode);
  // For a single recording file the && stops before PZ_PlayIndex; only a card or folder entry is
  // opened by its index. The message carries kExitFailed because the words were valid and it was
  // the opening that failed.
  if (session.Kind() != krbjob::SourceKind::File && PZ_PlayIndex(player, o.index) != 0)
    throw tools::InputError("list entry " + std::to_string(o.index) + " does not open", tools::kExitFailed);
  // PZ_Seek gives back the frame it reached. Anything but the frame asked for is refused, so a
  // neighbouring frame is not saved under this one's number.
  if (PZ_Seek(player, static_cast<int>(o.frame)) != static_cast<int>(o.frame))
    throw tools::InputError("frame " + std::to_string(o.frame) + " cannot be shown", tools::kExitFailed);

  // The order is request, repaint, outcome: an outcome read ahead of the repaint would miss
  // whatever the repaint serves.
  const bool taken = PZ_TakeSnapshot(player, static_cast<int>(o.nameMode), static_cast<int>(o.value), kSnapshotColour, o.out);
  PZ_RepaintVideo(player);
  const SnapshotOutcome outcome = PZ_GetSnapshotOutcome(player);
  krbjob::MessageLog& log = session.Log();
  // Waits for the pending messages, so that their lines come out before the summary and the last
  // GPS fix is read after they were handled.
  log.WaitUntilPrinted();

  // The window tags the file it chose (name mode 0) when its current fix is valid: the fix the last
  // GPS message brought, at the recording's start plus the frame's whole seconds.
  bool tagged = false;
  const std::optional<_GpsValEntry> fix = log.LastGpsFix();
  // The fps test also guards the division in the next statement. With any other name mode the file
  // is left untagged, even when the fix is valid.
  if (outcome.frameWritten && o.nameMode == kSnapNameAsGiven && fix && fix->valid && entry.fps > 0) {
    // The division drops the part of a second: frame 95 at 30 fps gives the recording's start plus
    // 3 seconds.
    const SnapshotExifInfo info{player->GetStartTime() + o.frame / entry.fps, fix->latitude, fix->longitude,
                                kAltitudeUnknown, fix->speed, fix->course};
    tagged = SaveJpegWithExif(&info, outcome.framePath, kSpeedUnitKmh);
  }

  // Filled after the tagging, so the byte count reported for the frame's file is the one it has
  // with its tags.
  nlohmann::json files = nlohmann::json::array();
  if (outcome.captureWritten) files.push_back(FileJson(outcome.capturePath));
  if (outcome.frameWritten) files.push_back(FileJson(outcome.framePath));
  // served needs both an accepted request and a count above 0. gps_fix and exif_added are separate
  // answers: with name mode 1 and a valid fix the first is true and the second false.
  const nlohmann::json summary{{"served", taken && outcome.served > 0},
                               {"frame", o.frame},
                               {"name_mode", o.nameMode},
                               {"display_mode", o.displayMode},
                               {"gps_fix", fix && fix->valid},
                               {"exif_added", tagged},
                               {"files", files}};
  std::printf("%s\n", summary.dump(2).c_str());
  // The exit code depends on the files alone; a summary with served or exif_added false still ends
  // in 0 when a file was written.
  if (files.empty()) {
    std::fprintf(stderr, "krbjob: snapshot: no file could be written for %s\n", o.out.c_str());
    return tools::kExitFailed;
  }
  return 0;
}

tools::Registration reg(
    "snapshot", "snapshot SOURCE --index N [--frame F] --out PATH [--mode M] [--value V] [--display D] [--password TEXT]",
    "Takes the main window's snapshot of one frame: opens list entry N of SOURCE (a card image, a folder\n"
    "or one recording), shows frame F paused, requests the snapshot, repaints, and adds the EXIF date\n"
    "and GPS tags to the file when the frame has a fix and the name mode is 0. One JSON object: served,\n"
    "frame, name_mode, display_mode, gps_fix, exif_added and files (each path written, with its bytes).\n"
    "Exit 1 when no file could be written.\n"
    "--index N            the list entry (0 for one recording file)\n"
    "--frame F            the frame, from 0 (0)\n"
    "--out PATH           name mode 0: the file (\".jpg\" is added unless PATH holds it after its\n"
    "                     first character); other modes: the folder, ending in \"/\"\n"
    "--mode M             0 names the file PATH; any other mode names it by the frame's time (0)\n"
    "--value V            the request's second value, kept as given (0)\n"
    "--display D          0 both cameras, 1 the first, 2 the second (0)\n"
    "--password TEXT      the card's password (also the key of an enciphered recording)",
    Snapshot);

}  // namespace
