// mkcard pcformat IMAGE: gives a card image back an ordinary PC format, one FAT32 volume over the whole
// image, written in place by the card writer exactly as it would write a real card.
#include <cstdio>

#include "Command.h"
#include "FormatRefusal.h"
#include "platform/DiskSize.h"
#include "platform/DriveTable.h"
#include "storage/cardwriter/CDiskSystem.h"

namespace {

int PcFormat(const std::vector<std::string>& words) {
  const tools::Arguments args = tools::ParseArguments("pcformat", words, {}, {});
  if (args.positional.size() != 1) throw tools::InputError("pcformat: expected one image path");
  const std::string& image = args.positional[0];
  const auto bytes = platform::DiskSizeBytes(image);
  if (!bytes) throw tools::InputError("pcformat: cannot read " + image);
  // a card the volume does not fit is refused, and left as it is
  CDiskSystem writer;
  const CDiskSystem::VolumeFit fit = writer.PlanFAT32Volume(*bytes / platform::kSectorSize, 1, nullptr);
  if (fit != CDiskSystem::VolumeFit::Fits)
    throw tools::InputError("pcformat: " + image + ": " + tools::FormatRefusal(fit, false));
  // The image is the only drive: no real removable disk can be chosen by mistake.
  platform::DriveSources sources;
  sources.sysRoot = "/nonexistent-sysfs";
  sources.mountsFile = "/proc/self/mounts";
  sources.images = {image};
  platform::SetDriveSourcesOverride(sources);
  const bool ok = writer.FormatFAT32("D:", nullptr, nullptr);
  platform::SetDriveSourcesOverride(std::nullopt);
  if (!ok) throw tools::InputError("pcformat: formatting " + image + " failed", tools::kExitFailed);
  return 0;
}

tools::Registration reg("pcformat", "pcformat IMAGE",
                        "Gives a card image back an ordinary PC format, as the tool box's \"remove card format\"\n"
                        "does: one plain FAT32 volume over the whole image, written in place. The image must hold\n"
                        "a FAT32 volume (at least about 257 MiB) and be at most 64 GiB; otherwise it is left as it\n"
                        "is and the command exits 2 with the reason.",
                        PcFormat);

}  // namespace
