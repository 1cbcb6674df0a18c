// Seeds for snapshot_fuzz: a control byte and a JPEG frame of each kind the snapshot writers meet.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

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
    std::fprintf(stderr, "usage: snapshot_fuzz_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  Write(dir, "vga", 0x80, fixtures::MakeJpegFrame(640, 480, 1, 50));
  Write(dir, "field1440", 0x84, fixtures::MakeJpegFrame(1440, 240, 2, 50));
  Write(dir, "twocameras", 0x8A, fixtures::MakeJpegFrame(1280, 480, 3, 50));
  Write(dir, "field720", 0x0C, fixtures::MakeJpegFrame(720, 288, 4, 50));
  return 0;
}
