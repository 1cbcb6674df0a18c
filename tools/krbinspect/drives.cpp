// krbinspect drives: the drive table, as the card file system and the card writer see it.
#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "Command.h"
#include "RecorderJson.h"
#include "platform/DriveTable.h"
#include "storage/card/PhysicalDisk.h"

namespace {

// One pass over a fresh scan builds the table and notes the first image path that is not there.
// The complaint waits until the table is printed, so a wrong path does not hide the other drives.
int InspectDrives(const std::vector<std::string>& words) {
  const tools::Arguments args = tools::ParseArguments("drives", words, {}, {});
  if (!args.positional.empty()) throw tools::InputError("drives: takes no argument (images come from KRBVIEWER_CARD_IMAGES)");
  nlohmann::ordered_json drives = nlohmann::ordered_json::array();
  std::string missing;
  for (const platform::Drive& d : platform::DriveTable::Scan()) {
    const std::string root = std::string(1, d.letter) + ":";
    std::error_code ec;
    // Only image drives are checked. With the error code, exists gives false instead of throwing,
    // so a path that cannot be examined counts as missing too. Of several missing images the first
    // is kept, and the message names that one.
    if (d.isImage && !std::filesystem::exists(d.diskPath, ec) && missing.empty()) missing = d.diskPath;
    // The size is asked for by the root, such as "D:", and not by the disk path in the same entry.
    drives.push_back({{"letter", root},
                      {"device_number", d.deviceNumber},
                      {"image", d.isImage},
                      {"disk", d.diskPath},
                      {"volume", d.volumePath},
                      {"volume_offset", d.volumeOffset},
                      {"partition", d.partitionNumber},
                      {"mount_point", d.mountPoint},
                      {"total_bytes", GetDiskTotalBytes(root)}});
  }
  nlohmann::ordered_json out = {{"drives", drives}};
  std::printf("%s\n", tools::DumpJson(out).c_str());
  // InputError's default status applies here, so the exit is 2 although the JSON is complete.
  if (!missing.empty()) throw tools::InputError("drives: KRBVIEWER_CARD_IMAGES names " + missing + ", which does not exist");
  return 0;
}

tools::Registration reg("drives", "drives",
                        "The drive table: removable block devices with a medium (and every mmcblk disk), then the\n"
                        "card images that KRBVIEWER_CARD_IMAGES names (a ':'-separated list), with their letters\n"
                        "from D, device numbers, volumes and mount points. Exits 2 when a named image does not\n"
                        "exist (the table is printed all the same).",
                        InspectDrives);

}  // namespace
