// Seeds for cardfs_fuzz: the first sectors, boot sector and directory of recorder cards.
#include <cstdio>
#include <fstream>
#include <string>

#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cardfs_fuzz_seeds DIR\n");
    return 2;
  }
  fixtures::TempDir tmp;
  const std::string image = tmp.File("card.img");
  for (int recordings : {0, 3}) {
    fixtures::CardImageSpec spec;
    spec.recordings.resize(recordings);
    if (recordings) spec.lockWords[1] = fixtures::kLockManual;
    const fixtures::CardLayout layout = fixtures::BuildCardImage(image, spec);
    std::vector<uint8_t> seed = fixtures::ReadAt(image, 0, 1024);
    const auto vbr = fixtures::ReadAt(image, fixtures::kCardVolumeStart, 512);
    const auto dir = fixtures::ReadAt(image, layout.dataStart, 0x2200);
    seed.insert(seed.end(), vbr.begin(), vbr.end());
    // a short directory keeps the seed small: the entries in use and the lock map's first words
    seed.insert(seed.end(), dir.begin(), dir.begin() + 32 * (recordings + 1));
    std::ofstream(std::string(argv[1]) + "/card" + std::to_string(recordings), std::ios::binary)
        .write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
  }
  return 0;
}
