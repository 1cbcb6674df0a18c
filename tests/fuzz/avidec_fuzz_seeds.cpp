// avidec_fuzz_seeds DIR: writes recorder-style AVI files (small ones) as starting inputs.
#include <cstdio>
#include <string>

#include "fixtures/AviBuilder.h"
#include "fixtures/Bytes.h"

using fixtures::AviBuilder;
using fixtures::FakeFrame;

namespace {

// At 5 frames and 40 samples a second, one frame spans 8 samples, which keeps the seeds short.
// Returned by value, so each seed changes only its own builder.
AviBuilder Small() {
  AviBuilder b;
  b.rate = 5;
  b.width = 16;
  b.height = 16;
  b.sampleRate = 40;
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: avidec_fuzz_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  // The second argument cycles through 20, 21 and 22: frame(5) passes 22, frame(6) passes 20.
  auto frame = [](int n) { return FakeFrame(n, 20 + n % 3); };

  AviBuilder indexed = Small();
  indexed.Seconds(3, frame);
  indexed.Write(dir + "/indexed.avi");

  AviBuilder sequential = Small();
  sequential.index = false;
  sequential.Seconds(2, frame);
  sequential.Write(dir + "/sequential.avi");

  AviBuilder trailers = Small();
  trailers.Video(frame(0), fixtures::RlogTrailer({1, 2, 3, 4}));
  trailers.Audio(std::vector<uint8_t>(80, 7), fixtures::Usr1Trailer({9, 9, 9}));
  trailers.Video(frame(1));
  trailers.magic = "QIFF";
  trailers.Write(dir + "/trailers.avi");

  AviBuilder parts = Small();
  parts.Seconds(1, frame);
  parts.AvixPart({frame(5), frame(6)}).Trailing("gps1", std::vector<uint8_t>(32, 1));
  // Points the second index record far beyond the end of this small file, 15 below the largest
  // signed 32-bit value, while the first keeps its offset.
  parts.damageIndex = [](std::vector<fixtures::AviIndexRecord>& e) { e[1].offset = 0x7FFFFFF0; };
  parts.Write(dir + "/parts.avi");

  AviBuilder h264 = Small();
  h264.videoHandler = "H264";
  h264.audio = false;
  // After the 0, 0, 0, 1 start code, the low five bits give the NAL type: 0x65 is 5, an IDR slice,
  // and 0x41 is 1, a non-IDR slice.
  h264.Video({0, 0, 0, 1, 0x65, 1, 2, 3}).Video({0, 0, 0, 1, 0x41, 1, 2, 3});
  h264.Write(dir + "/h264.avi");

  AviBuilder adpcm = Small();
  adpcm.formatTag = 17;
  adpcm.bitsPerSample = 4;
  adpcm.totalFrames = 0;
  adpcm.Seconds(1, frame);
  adpcm.Write(dir + "/adpcm.avi");
  return 0;
}
