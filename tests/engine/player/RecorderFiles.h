// Ordinary recordings as the recorder's PC copies hold them, for the recording player's tests: real
// Motion-JPEG frames, a second of PCM behind each second of frames (with a user block behind it when
// asked), and the side-data chunks: the recorder header, GPS records, G-sensor samples with gains.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/AviBuilder.h"
#include "fixtures/Bytes.h"
#include "fixtures/MjpegFrame.h"
#include "storage/recorder/OwnerId.h"

namespace recfiles {

struct GpsPoint {
  uint16_t frame;
  char status;
  uint16_t latWhole;  // degrees x 100 + minutes, 4 fraction digits of minutes = 0
};

struct RecorderFile {
  int width = 64, height = 48;
  int fps = 10, seconds = 2;
  std::array<uint8_t, 6> date{26, 3, 14, 9, 30, 0};
  uint16_t group = 1;
  std::vector<GpsPoint> gps;
  std::array<uint8_t, 3> gains{0, 20, 1};
  std::vector<std::array<int16_t, 4>> gsensor;  // time, x, y, z
  bool userBlocks = false;  // one behind every audio chunk: "mark N"
  uint16_t audioTag = 1;    // 0: a stream with format tag 0
};

inline std::vector<uint8_t> Header(const RecorderFile& r) {
  fixtures::Bytes b;
  b.Text("0500").U8(0).U16(static_cast<uint16_t>(r.width)).U16(static_cast<uint16_t>(r.height)).Zeros(6).U8(0).U8(0);
  b.U8(static_cast<uint8_t>(r.fps)).Raw(std::vector<uint8_t>(r.date.begin(), r.date.end())).U16(1).U8(0).U8(0);
  b.U16(r.group).Zeros(2).U32(static_cast<uint32_t>(r.fps * r.seconds)).U32(kOwnerId).U32(0);
  b.Zeros(72 - b.Size());
  return b.Data();
}

inline void Write(const std::string& path, const RecorderFile& r) {
  fixtures::AviBuilder b;
  b.rate = static_cast<uint32_t>(r.fps);
  b.width = static_cast<uint32_t>(r.width);
  b.height = static_cast<uint32_t>(r.height);
  b.sampleRate = 8000;
  b.formatTag = r.audioTag;
  int frame = 0;
  for (int s = 0; s < r.seconds; ++s) {
    for (int f = 0; f < r.fps; ++f) b.Video(fixtures::MakeJpegFrame(r.width, r.height, frame++));
    const std::string mark = "mark " + std::to_string(s);
    b.Audio(fixtures::MakePcmSecond(8000, 1, s),
            r.userBlocks ? fixtures::Usr1Trailer(std::vector<uint8_t>(mark.begin(), mark.end())) : std::vector<uint8_t>{});
  }
  if (!r.gps.empty()) {
    fixtures::Bytes g;
    for (const GpsPoint& p : r.gps) {
      g.U16(p.frame).U8(static_cast<uint8_t>(p.status)).U16(p.latWhole).U16(0).U8(4).U8('N');
      g.U16(12200).U16(0).U8(4).U8('E').U16(10).U8(5).U8(1).U16(90).Zeros(11);
    }
    b.Trailing("gps1", g.Data());
  }
  if (!r.gsensor.empty()) {
    fixtures::Bytes h, s;
    h.U32(static_cast<uint32_t>(8 * r.gsensor.size())).U8(r.gains[0]).U8(r.gains[1]).U8(r.gains[2]);
    for (const auto& v : r.gsensor)
      for (int16_t x : v) s.U16(static_cast<uint16_t>(x));
    b.Trailing("gsrh", h.Data()).Trailing("gsr1", s.Data());
  }
  b.Trailing("pzh1", Header(r));
  b.Write(path);
}

}  // namespace recfiles
