// Seeds for recorderdata_fuzz: a card recording's first bytes with its GPS block, and an ordinary
// recording file with side-data chunks.
#include <cstdio>
#include <fstream>
#include <string>

#include "fixtures/AviBuilder.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"

namespace {

// The stream is a temporary, so the file is flushed and closed at the end of the statement, before
// main goes on to the next seed.
void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: recorderdata_fuzz_seeds DIR\n");
    return 2;
  }
  const std::string out = argv[1];
  fixtures::TempDir tmp;
  const std::string image = tmp.File("card.img");
  fixtures::CardImageSpec spec;
  fixtures::CardRecordingSpec r;
  r.width = 16;
  r.height = 16;
  r.fps = 2;
  r.seconds = 1;
  r.audioRate = 100;
  spec.recordings = {r};
  const fixtures::CardLayout layout = fixtures::BuildCardImage(image, spec);
  // recorderdata_fuzz lays an input's first 2048 bytes at the start of the slot and everything
  // after them into the GPS block. The head must therefore be exactly 2048 bytes long; with 40
  // bytes of GPS data behind it the seed has 2088.
  std::vector<uint8_t> card = fixtures::ReadAt(image, layout.SlotAddr(0), 2048);
  const auto gps = fixtures::ReadAt(image, layout.SlotAddr(0) + 0x7FF8000, 8 + 32);
  card.insert(card.end(), gps.begin(), gps.end());
  Save(out + "/card", card);

  fixtures::AviBuilder b;
  b.rate = 2;
  b.Seconds(1, [](int frame) { return fixtures::FakeFrame(frame, 20); });
  b.Trailing("gps1", std::vector<uint8_t>(32, 1)).Trailing("gsrh", {8, 0, 0, 0, 1, 2, 3});
  b.Trailing("gsr1", std::vector<uint8_t>(8, 2)).Trailing("pzh1", std::vector<uint8_t>(72, '0'));
  // The target also writes the whole input to a file from offset 0, so this seed is the built file
  // itself with nothing in front.
  Save(out + "/file", b.Build());
  return 0;
}
