// krbinspect card IMAGE: what the card file system and the card codec read from a card image, reached
// through the drive table as a card would be.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "CardImage.h"
#include "Command.h"
#include "RecorderJson.h"
#include "platform/DriveTable.h"
#include "storage/card/QDiskSystem.h"
#include "storage/recorder/PZCardAVICodec.h"
#include "storage/recorder/RecorderData.h"

namespace fs = std::filesystem;

namespace {

// Why the card did not open, in words.
std::string InitFailure(int32_t init, const QDiskSystem& system) {
  // One code can need two wordings: -4 is told apart by the partition type the system noted,
  // compared with the character '0' and not the number 0. That is why the system is passed in
  // beside the code.
  switch (init) {
    case -1: return "the card does not answer: the image is empty";
    case -2: return "the card's drive does not open";
    case -8: return "access to the card's drive is denied";
    case -3: return "not a recorder card: sector 0 carries no boot signature";
    case -4:
      return system.GetFirstPartitionType() == '0' ? "not a recorder card: no FAT boot sector at its start"
                                                   : "not a recorder card: no recording volume at 128 MiB";
    case -5: return "not a recorder card: its first partition is not labelled PZFS (a PC format)";
    case -6: return "the recording volume's directory cannot be read";
  }
  // A code without a wording of its own, such as -7, still reaches the user as a number: "the card
  // does not open (-7)".
  return "the card does not open (" + std::to_string(init) + ")";
}

// The image becomes a drive first, and its letter is what Init opens. A failed Init does not end
// the command: the loop runs over whatever entries the system holds, the JSON is printed, and only
// then is the failure thrown.
int InspectCard(const std::vector<std::string>& words) {
  const tools::Arguments args = tools::ParseArguments("card", words, {}, {});
  if (args.positional.size() != 1) throw tools::InputError("card: expected one image path");
  const std::string& image = args.positional[0];
  const platform::Drive drive = tools::CardImageDrive(image, "card");
  QDiskSystem& system = QDiskSystem::Instance();
  const int32_t init = system.Init(drive.letter, 1);
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();
  for (const DirFileEntry& e : system.GetFileEntries()) {
    // names on the card are bytes in the recorder's code page, not UTF-8
    nlohmann::ordered_json entry = {{"slot", e.index},
                                    {"name", tools::EscapedBytes(e.Name())},
                                    {"cluster", e.FirstCluster()},
                                    {"size", e.size},
                                    {"lock", e.LockWord()},
                                    {"locked", e.IsLocked()}};
    // A fresh codec for each entry, so nothing carries over from one recording to the next. It
    // opens by the raw name bytes; the escaped form is for the listing only.
    PZCardAVICodec codec;
    if (codec.Open(e.Name(), false) == 0) {
      entry["header"] = tools::HeaderJson(codec);
      // The card's step matters for the count: 480 bytes are 20 records at 24 bytes each, while a
      // step of 22 would give 21.
      const tools::SideDataCounts n = tools::CountSideData(codec, kIQCardRecordStep);
      entry["gps"] = n.gps;
      entry["gps_records"] = tools::GpsRecordsJson(codec);
      entry["gsensor"] = n.gsensor;
      entry["iq"] = n.iq;
      codec.Close();
    } else {
      // A recording that does not open keeps its place in the list with zero counts. It has no
      // "gps_records" key, which tells it from one that opened but whose codec built no header.
      entry["header"] = nullptr;
      entry["gps"] = entry["gsensor"] = entry["iq"] = 0;
    }
    entries.push_back(entry);
  }
  nlohmann::ordered_json out = {{"image", image},
                                {"drive", std::string(1, drive.letter) + ":"},
                                {"device_number", drive.deviceNumber},
                                {"init", init},
                                {"lock_map_known", init == 0 && system.IsLockMapKnown()},
                                {"entries", entries}};
  // Worded before Uninit, because InitFailure asks the system for its partition type.
  const std::string failure = init == 0 ? "" : InitFailure(init, system);
  system.Uninit();
  std::printf("%s\n", tools::DumpJson(out).c_str());
  // Thrown after the print, so that standard output holds the whole object even when the exit
  // status is 2.
  if (!failure.empty()) throw tools::InputError("card: " + image + ": " + failure);
  return 0;
}

// A namespace-scope object: its constructor enters the command in Commands() before main looks it
// up.
tools::Registration reg("card", "card IMAGE",
                        "Reads a card image as the card file system reads a card: Init's result (0, or -1 to -8),\n"
                        "the kept directory entries with their lock words, and each recording's header and\n"
                        "side-data counts. A card that does not open is printed all the same, and the command\n"
                        "exits 2 with the reason.",
                        InspectCard);

}  // namespace
