// krbinspect drives: the drive table, as the card file system and the card writer see it.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "Command.h"
#include "platform/DriveTable.h"
#include "storage/card/PhysicalDisk.h"

namespace {

int InspectDrives(const std::vector<std::string>&) {
  nlohmann::ordered_json drives = nlohmann::ordered_json::array();
  for (const platform::Drive& d : platform::DriveTable::Scan()) {
    const std::string root = std::string(1, d.letter) + ":";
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
  std::printf("%s\n", out.dump(2).c_str());
  return 0;
}

tools::Registration reg("drives", "drives", InspectDrives);

}  // namespace
