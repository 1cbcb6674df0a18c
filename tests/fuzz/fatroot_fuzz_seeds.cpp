// Seeds for fatroot_fuzz: the recorder's FAT16 area as the formatter lays it down, empty and holding a
// file with a long name, cut to the boot sector, FATs, root directory and the first clusters.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/FatRoot.h"
#include "storage/cardwriter/CDiskSystem.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  fixtures::TempDir dir;
  const std::string image = dir.File("area.img");
  fixtures::CreateSparseImage(image, 130ull << 20);
  const std::vector<uint8_t> pcArea = CDiskSystem::MakePcAreaTemplate();
  fixtures::WriteAt(image, 0, pcArea);
  auto save = [&](const std::string& name, size_t bytes) {
    std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
    const std::vector<uint8_t> head = fixtures::ReadAt(image, 0, bytes);
    out.write(reinterpret_cast<const char*>(head.data()), head.size());
  };
  save("empty", pcArea.size());
  platform::RawDevice device;
  if (!device.Open(image, platform::RawDevice::Access::ReadWrite)) return 1;
  platform::FatRoot area(device);
  if (area.Load() != platform::FatRoot::Status::Ok) return 1;
  area.WriteFile("Default_Folder.ini", std::vector<uint8_t>(20000, 'x'));
  area.WriteFile("KRBVIEW.EXE", std::vector<uint8_t>(100, 'y'));
  save("two-files", pcArea.size() + 3 * 16384);
  return 0;
}
