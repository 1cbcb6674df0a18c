// Seeds for videoctx_fuzz: a control byte and a Motion-JPEG frame of each kind the recorder writes
// (field frames get the date stamp), and of the chroma layouts other encoders use.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/video/JpegSamples.h"
#include "fixtures/MjpegFrame.h"

namespace {

void Write(const std::string& dir, const std::string& name, uint8_t control, const std::vector<uint8_t>& jpeg) {
  std::ofstream out(dir + "/" + name, std::ios::binary);
  out.put(static_cast<char>(control));
  out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: videoctx_fuzz_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  Write(dir, "field1440", 0x00, fixtures::MakeJpegFrame(1440, 240, 1, 50));
  Write(dir, "field720pal", 0x11, fixtures::MakeJpegFrame(720, 288, 2, 50));
  Write(dir, "vga", 0x02, fixtures::MakeJpegFrame(640, 480, 3, 50));
  Write(dir, "twocameras", 0x35, fixtures::MakeJpegFrame(1280, 480, 4, 50));
  Write(dir, "yuv420", 0x21, jpegtest::MakeJpeg(720, 240, jpegtest::Layout::k420, 1, 50));
  Write(dir, "grey", 0x0C, jpegtest::MakeJpeg(720, 288, jpegtest::Layout::kGrey, 2, 50));
  Write(dir, "odd", 0x00, jpegtest::MakeJpeg(33, 17, jpegtest::Layout::k444, 3, 50));
  return 0;
}
