// mkcard pcformat IMAGE: gives a card image back an ordinary PC format, one FAT32 volume over the whole
// image, written in place by the card writer exactly as it would write a real card.
#include <cstdio>

#include "Command.h"
#include "platform/DriveTable.h"
#include "platform/DiskSize.h"
#include "storage/cardwriter/CDiskSystem.h"

namespace {

int PcFormat(const std::vector<std::string>& args) {
  if (args.size() != 1) throw tools::InputError("usage: mkcard pcformat IMAGE");
  const std::string& image = args[0];
  if (!platform::DiskSizeBytes(image)) throw tools::InputError("cannot read " + image);
  // The image is the only drive: no real removable disk can be chosen by mistake.
  platform::DriveSources sources;
  sources.sysRoot = "/nonexistent-sysfs";
  sources.mountsFile = "/proc/self/mounts";
  sources.images = {image};
  platform::SetDriveSourcesOverride(sources);
  CDiskSystem writer;
  const bool ok = writer.FormatFAT32("D:", nullptr, nullptr);
  platform::SetDriveSourcesOverride(std::nullopt);
  if (!ok) {
    std::fprintf(stderr, "mkcard: formatting %s failed\n", image.c_str());
    return 1;
  }
  return 0;
}

tools::Registration reg("pcformat", "pcformat IMAGE", PcFormat);

}  // namespace
