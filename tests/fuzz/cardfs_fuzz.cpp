// The card file system's boot-sector, directory and lock-map reading on arbitrary card contents. The
// input is laid into a sparse card image: sector 0, sector 1, the recording volume's boot sector at
// 128 MiB, then the directory and the lock map where that boot sector places them.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/SparseImage.h"
#include "ScratchFile.h"
#include "storage/card/QDiskSystem.h"

namespace {

constexpr uint64_t kCardSize = 4ull << 30;

const std::string& ImagePath() {
  static const ScratchFile image("cardfs_fuzz");
  return image.Path();
}

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fixtures::ScopedCardImages cards({ImagePath()});
  static bool once = (QDiskSystem::SetWatchTick(std::chrono::hours(1)), true);
  (void)once;

  std::vector<uint8_t> in(data, data + size);
  in.resize(std::max<size_t>(in.size(), 3 * 512), 0);
  fixtures::CreateSparseImage(ImagePath(), kCardSize);
  fixtures::WriteAt(ImagePath(), 0, in.data(), 1024);
  fixtures::WriteAt(ImagePath(), 0x8000000, in.data() + 1024, 512);
  // the rest goes where the boot sector's geometry puts the directory (when that lies on the card)
  const uint8_t* vbr = in.data() + 1024;
  const uint32_t fats = vbr[54] == 'F' ? static_cast<uint32_t>(vbr[22] | vbr[23] << 8) : Le32(vbr + 36);
  const uint32_t offset = (static_cast<uint32_t>(vbr[14] | vbr[15] << 8) + vbr[16] * fats) * 512u;
  const uint64_t dir = 0x8000000ull + offset;
  if (in.size() > 1536 && dir + (in.size() - 1536) <= kCardSize)
    fixtures::WriteAt(ImagePath(), dir, in.data() + 1536, std::min<size_t>(in.size() - 1536, 0x2200));

  QDiskSystem& fs = QDiskSystem::Instance();
  if (fs.Init('D', 1) == 0) {
    for (const DirFileEntry& e : fs.GetFileEntries()) {
      QDiskFileIO file;
      if (file.Open(e.Name(), "rb")) {
        uint8_t buffer[600];
        file.Seek(e.size / 2, 0);
        file.Read(buffer, sizeof buffer);
        file.Close();
      }
    }
    fs.LoadFileEntry();
  }
  fs.Uninit();
  return 0;
}
