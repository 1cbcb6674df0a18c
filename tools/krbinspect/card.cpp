// krbinspect card IMAGE: what the card file system and the card codec read from a card image, reached
// through the drive table as a card would be.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "Command.h"
#include "RecorderJson.h"
#include "platform/DriveTable.h"
#include "storage/recorder/PZCardAVICodec.h"
#include "storage/card/QDiskSystem.h"
#include "storage/recorder/RecorderData.h"

namespace fs = std::filesystem;

namespace {

// The drive the image is in the drive table as; the image joins KRBVIEWER_CARD_IMAGES when it is not
// named there yet.
platform::Drive DriveOf(const std::string& image) {
  std::error_code ec;
  const fs::path wanted = fs::canonical(image, ec);
  if (ec || !fs::is_regular_file(wanted)) throw tools::InputError("card: cannot read " + image);
  if (!std::ifstream(wanted, std::ios::binary).good()) throw tools::InputError("card: cannot read " + image);
  auto find = [&]() -> std::optional<platform::Drive> {
    for (const platform::Drive& d : platform::DriveTable::Scan()) {
      std::error_code e;
      if (d.isImage && fs::equivalent(d.diskPath, wanted, e)) return d;
    }
    return std::nullopt;
  };
  if (auto d = find()) return *d;
  const char* old = std::getenv("KRBVIEWER_CARD_IMAGES");
  const std::string list = (old && *old ? std::string(old) + ":" : std::string()) + wanted.string();
  ::setenv("KRBVIEWER_CARD_IMAGES", list.c_str(), 1);
  if (auto d = find()) return *d;
  throw tools::InputError("card: " + image + " finds no place in the drive table");
}

int InspectCard(const std::vector<std::string>& args) {
  if (args.size() != 1) throw tools::InputError("card: expected one image path");
  const platform::Drive drive = DriveOf(args[0]);
  QDiskSystem& system = QDiskSystem::Instance();
  const int32_t init = system.Init(drive.letter, 1);
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();
  for (const DirFileEntry& e : system.GetFileEntries()) {
    nlohmann::ordered_json entry = {{"slot", e.index},
                                    {"name", e.Name()},
                                    {"cluster", e.FirstCluster()},
                                    {"size", e.size},
                                    {"lock", e.LockWord()},
                                    {"locked", e.IsLocked()}};
    PZCardAVICodec codec;
    if (codec.Open(e.Name(), false) == 0) {
      entry["header"] = tools::HeaderJson(codec);
      const tools::SideDataCounts n = tools::CountSideData(codec, kIQCardRecordStep);
      entry["gps"] = n.gps;
      entry["gsensor"] = n.gsensor;
      entry["iq"] = n.iq;
      codec.Close();
    } else {
      entry["header"] = nullptr;
      entry["gps"] = entry["gsensor"] = entry["iq"] = 0;
    }
    entries.push_back(entry);
  }
  nlohmann::ordered_json out = {{"image", args[0]},
                                {"drive", std::string(1, drive.letter) + ":"},
                                {"device_number", drive.deviceNumber},
                                {"init", init},
                                {"lock_map_known", init == 0 && system.IsLockMapKnown()},
                                {"entries", entries}};
  system.Uninit();
  std::printf("%s\n", out.dump(2).c_str());
  return 0;
}

tools::Registration reg("card", "card IMAGE", InspectCard);

}  // namespace
