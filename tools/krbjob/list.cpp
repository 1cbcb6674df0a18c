// krbjob list SOURCE: the recording list the engine builds of a card image, a folder or one recording,
// as one JSON object.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "Command.h"
#include "Session.h"

namespace {

// "YYYY-MM-DD HH:MM:SS" as the recorder's clock gave it.
std::string StartText(const PZFileInfo& r) {
  // The year is stored as an offset from 2000: the bytes 24, 3, 9, 7, 5, 0 give "2024-03-09
  // 07:05:00". That takes 19 characters and the terminator, and snprintf would cut anything longer
  // than the buffer.
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", 2000 + r.date[0], r.date[1], r.date[2], r.date[3],
                r.date[4], r.date[5]);
  return text;
}

// Two numbers identify a record. The index is its position in this listing, counted by the caller,
// while the slot is the record's own index and is null for anything but a card. Name and path are
// escaped because file names need not be valid UTF-8, which the JSON output requires.
nlohmann::json RecordJson(int index, const PZFileInfo& r, krbjob::SourceKind kind) {
  const bool card = kind == krbjob::SourceKind::Card;
  return nlohmann::json{
      {"index", index},
      {"name", tools::EscapedBytes(krbjob::RecordingName(r, kind))},
      {"path", tools::EscapedBytes(r.file.path)},
      {"slot", card ? nlohmann::json(r.index) : nlohmann::json(nullptr)},
      {"start", StartText(r)},
      {"frames", r.totalFrames},
      {"fps", r.fps},
      {"width", r.width},
      {"height", r.height},
      {"resolution", r.resolution},
      {"group", r.group},
      {"event_flags", r.eventFlags},
      {"no_frames", r.noFrames},
      {"size_mib", r.sizeMiB},
  };
}

int List(const std::vector<std::string>& words) {
  const tools::Arguments args = tools::ParseArguments("list", words, {"--password"}, {});
  if (args.positional.size() != 1) throw tools::InputError("list: expected one SOURCE");
  const std::string* password = args.Value("--password");
  // With echo off, the log thread still takes and answers the engine's messages, so a sender that
  // waits is not held up.
  krbjob::Session session(args.positional[0], password ? std::optional<std::string>(*password) : std::nullopt,
                          false);
  // An explicit array makes an empty list print as [] with count 0.
  nlohmann::json recordings = nlohmann::json::array();
  int status = -1;
  int index = 0;
  // The engine hands out one record at a time and finds the next from the previous pointer, until
  // it returns null. An empty list ends the loop at once.
  for (const PZFileInfo* r = PZ_GetFirstFileInfo(session.Player(), &status); r;
       r = PZ_GetNextFileInfo(session.Player(), r))
    recordings.push_back(RecordJson(index++, *r, session.Kind()));
  const nlohmann::json out{{"source_type", session.SourceType()}, {"count", recordings.size()}, {"recordings", recordings}};
  std::printf("%s\n", out.dump(2).c_str());
  // An empty list is still a success. A source that cannot be opened has already left this
  // function as an InputError from the Session.
  return 0;
}

tools::Registration reg("list", "list SOURCE [--password TEXT]",
                        "The recording list the engine builds of SOURCE, as the main window builds it: a card\n"
                        "image (named in KRBVIEWER_CARD_IMAGES and opened as a card), a folder of recordings or\n"
                        "one recording file. One JSON object: source_type (1 files, 2 card), count and\n"
                        "recordings (index, name, path, slot on the card or null, start, frames, fps, width,\n"
                        "height, resolution, group, event_flags, no_frames, size_mib).\n"
                        "--password TEXT      the card's password (also the key of an enciphered recording)",
                        List);

}  // namespace
