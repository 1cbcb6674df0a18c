// Seeds for snapshot_fuzz: a control byte and a JPEG frame of each kind the snapshot writers meet.
#include <string>

#include "JpegSeeds.h"
#include "fixtures/MjpegFrame.h"

int main(int argc, char** argv) {
  const std::string dir = fuzzseeds::SeedFolder(argc, argv, "snapshot_fuzz_seeds");
  if (dir.empty()) return 2;
  fuzzseeds::WriteControlledJpeg(dir, "vga", 0x80, fixtures::MakeJpegFrame(640, 480, 1, 50));
  fuzzseeds::WriteControlledJpeg(dir, "field1440", 0x84, fixtures::MakeJpegFrame(1440, 240, 2, 50));
  fuzzseeds::WriteControlledJpeg(dir, "twocameras", 0x8A, fixtures::MakeJpegFrame(1280, 480, 3, 50));
  fuzzseeds::WriteControlledJpeg(dir, "field720", 0x0C, fixtures::MakeJpegFrame(720, 288, 4, 50));
  return 0;
}
