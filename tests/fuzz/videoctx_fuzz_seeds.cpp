// Seeds for videoctx_fuzz: a control byte and a Motion-JPEG frame of each kind the recorder writes
// (field frames get the date stamp), and of the chroma layouts other encoders use.
#include <string>

#include "JpegSeeds.h"
#include "engine/video/JpegSamples.h"
#include "fixtures/MjpegFrame.h"

int main(int argc, char** argv) {
  const std::string dir = fuzzseeds::SeedFolder(argc, argv, "videoctx_fuzz_seeds");
  if (dir.empty()) return 2;
  fuzzseeds::WriteControlledJpeg(dir, "field1440", 0x00, fixtures::MakeJpegFrame(1440, 240, 1, 50));
  fuzzseeds::WriteControlledJpeg(dir, "field720pal", 0x11, fixtures::MakeJpegFrame(720, 288, 2, 50));
  fuzzseeds::WriteControlledJpeg(dir, "vga", 0x02, fixtures::MakeJpegFrame(640, 480, 3, 50));
  fuzzseeds::WriteControlledJpeg(dir, "twocameras", 0x35, fixtures::MakeJpegFrame(1280, 480, 4, 50));
  fuzzseeds::WriteControlledJpeg(dir, "yuv420", 0x21, jpegtest::MakeJpeg(720, 240, jpegtest::Layout::k420, 1, 50));
  fuzzseeds::WriteControlledJpeg(dir, "grey", 0x0C, jpegtest::MakeJpeg(720, 288, jpegtest::Layout::kGrey, 2, 50));
  fuzzseeds::WriteControlledJpeg(dir, "odd", 0x00, jpegtest::MakeJpeg(33, 17, jpegtest::Layout::k444, 3, 50));
  return 0;
}
