// Seed files of the fuzz targets whose input is a control byte followed by a JPEG frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace fuzzseeds {

inline void WriteControlledJpeg(const std::string& dir, const std::string& name, uint8_t control,
                                const std::vector<uint8_t>& jpeg) {
  std::ofstream out(dir + "/" + name, std::ios::binary);
  out.put(static_cast<char>(control));
  out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
}

// The seed folder of "program DIR", or empty after the usage line.
inline std::string SeedFolder(int argc, char** argv, const char* program) {
  if (argc == 2) return argv[1];
  std::fprintf(stderr, "usage: %s DIR\n", program);
  return {};
}

}  // namespace fuzzseeds
