// JPEG helpers of the picture-path tests, apart from the code under test: frames of any chroma layout
// (the fixtures' libjpeg frames), an independent libjpeg decode, and a walk over a JPEG's segments by
// their lengths.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "fixtures/MjpegFrame.h"

namespace jpegtest {

using Layout = fixtures::JpegLayout;

inline std::vector<uint8_t> MakeJpeg(int width, int height, Layout layout, int seed = 0, int quality = 90) {
  return fixtures::MakeJpegFrame(width, height, seed, quality, layout);
}

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows top-down
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

struct ErrorJump {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

// libjpeg's own decode; an empty image for a JPEG libjpeg refuses.
inline RgbImage DecodeRgb(const std::vector<uint8_t>& jpeg) {
  RgbImage image;
  jpeg_decompress_struct d{};
  ErrorJump err{};
  d.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = [](j_common_ptr info) { longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1); };
  err.mgr.output_message = [](j_common_ptr) {};
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&d);
    return {};
  }
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  image.width = static_cast<int>(d.output_width);
  image.height = static_cast<int>(d.output_height);
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = &image.rgb[static_cast<size_t>(d.output_scanline) * image.width * 3];
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return image;
}

struct Segment {
  uint8_t marker = 0;  // the byte after 0xFF
  size_t offset = 0;   // of the 0xFF
  size_t length = 0;   // the segment's length field (0 for SOI)
};

// The segments from SOI up to and including SOS, each reached by the length of the one before. Empty
// when the bytes do not begin with SOI or a length runs past the end.
inline std::vector<Segment> WalkSegments(const std::vector<uint8_t>& jpeg) {
  std::vector<Segment> segments;
  if (jpeg.size() < 2 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return {};
  segments.push_back({0xD8, 0, 0});
  size_t at = 2;
  while (at + 4 <= jpeg.size()) {
    if (jpeg[at] != 0xFF) return {};
    const size_t length = static_cast<size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3];
    if (length < 2 || at + 2 + length > jpeg.size()) return {};
    segments.push_back({jpeg[at + 1], at, length});
    if (jpeg[at + 1] == 0xDA) return segments;
    at += 2 + length;
  }
  return {};
}

// The 64 entries (zigzag order) of the 8-bit quantisation table with the given id, or empty.
inline std::vector<int> QuantTable(const std::vector<uint8_t>& jpeg, int id) {
  for (const Segment& s : WalkSegments(jpeg)) {
    if (s.marker != 0xDB) continue;
    size_t at = s.offset + 4;
    const size_t end = s.offset + 2 + s.length;
    while (at < end) {
      const int precision = jpeg[at] >> 4, tableId = jpeg[at] & 15;
      const size_t entries = precision ? 128 : 64;
      if (at + 1 + entries > end) break;
      if (tableId == id && precision == 0) return std::vector<int>(jpeg.begin() + at + 1, jpeg.begin() + at + 65);
      at += 1 + entries;
    }
  }
  return {};
}

// The mean absolute difference of two RGB pictures of one size over the given rectangle.
inline double MeanDifference(const RgbImage& a, const RgbImage& b) {
  if (a.width != b.width || a.height != b.height || a.rgb.empty()) return 1e9;
  double sum = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
  return sum / a.rgb.size();
}

inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

inline std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

}  // namespace jpegtest
