// Text masks as PBM files (P4: rows top-down, leftmost pixel in bit 7, 1 = ink) for the committed golden
// masks of the overlay tests. KRB_WRITE_GOLDEN=DIR writes the masks a test renders into DIR instead of
// comparing, to make the golden files once.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/video/TextMask.h"

namespace masktest {

inline std::string GoldenMaskPath(const std::string& name) {
  return std::string(KRB_TESTS_DIR) + "/engine/video/golden/" + name;
}

inline std::vector<uint8_t> ToPbm(const TextMask& mask) {
  std::ostringstream out;
  out << "P4\n" << mask.width << " " << mask.height << "\n";
  std::string bytes = out.str();
  const size_t rowBytes = (static_cast<size_t>(mask.width) + 7) / 8;
  for (int row = 0; row < mask.height; ++row) {
    for (size_t b = 0; b < rowBytes; ++b) {
      uint8_t byte = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int column = static_cast<int>(b * 8) + bit;
        if (column < mask.width && mask.IsInk(mask.height - 1 - row, column)) byte |= 0x80 >> bit;
      }
      bytes.push_back(static_cast<char>(byte));
    }
  }
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// True when the mask equals the golden file (or was written, with KRB_WRITE_GOLDEN).
inline bool MatchesGolden(const TextMask& mask, const std::string& name, std::string* why) {
  const std::vector<uint8_t> pbm = ToPbm(mask);
  if (const char* dir = std::getenv("KRB_WRITE_GOLDEN")) {
    std::ofstream(std::string(dir) + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(pbm.data()), pbm.size());
    return true;
  }
  const std::vector<uint8_t> golden = ReadFile(GoldenMaskPath(name));
  if (golden.empty()) {
    *why = "missing " + GoldenMaskPath(name);
    return false;
  }
  if (golden != pbm) {
    *why = "differs from " + GoldenMaskPath(name);
    return false;
  }
  return true;
}

}  // namespace masktest
