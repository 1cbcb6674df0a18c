// The FAT16 area reader and writer on arbitrary area contents: the input is laid into a card image
// from its first sector on (boot sector, FATs, root directory, the first data clusters). Whatever the
// boot sector, FAT and directory say, nothing may crash, and nothing at or beyond 120 MiB is written.
// The image is a sparse file in memory, emptied and filled again for each input: the reader and writer
// see a device like any other, and neither the rebuilding nor the syncs touch a disk.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ScratchFile.h"
#include "fixtures/SparseImage.h"
#include "platform/FatRoot.h"

namespace {

constexpr uint64_t kImageSize = 130ull << 20;
constexpr uint64_t kAreaLimit = 120ull << 20;
constexpr size_t kMaxInput = 256 * 1024;

const std::string& ImagePath() {
  static const ScratchFile image("fatroot_fuzz");
  return image.Path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > kMaxInput || ImagePath().empty()) return 0;
  fixtures::CreateSparseImage(ImagePath(), kImageSize);
  fixtures::WriteAt(ImagePath(), 0, data, size);
  static const std::vector<uint8_t> guard = fixtures::PatternSector(kAreaLimit / 512);
  fixtures::WriteAt(ImagePath(), kAreaLimit, guard);

  platform::RawDevice device;
  if (!device.Open(ImagePath(), platform::RawDevice::Access::ReadWrite)) return 0;
  platform::FatRoot area(device);
  if (area.Load() != platform::FatRoot::Status::Ok) return 0;
  std::vector<uint8_t> bytes;
  for (const std::string& name : area.List()) area.ReadFile(name, bytes);
  area.WriteFile("Default_Folder.ini", std::vector<uint8_t>(40000, 0x5A));
  for (const std::string& name : area.List()) area.ReadFile(name, bytes);
  if (!area.List().empty()) area.RemoveFile(area.List().front());
  if (fixtures::ReadAt(ImagePath(), kAreaLimit, 512) != guard) std::abort();
  return 0;
}
