// The committed golden files beside the fixtures (made by the scripts there, not by the program).
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

inline std::string GoldenPath(const std::string& name) {
  return std::string(KRB_TESTS_DIR) + "/fixtures/golden/" + name;
}

inline std::vector<uint8_t> GoldenBytes(const std::string& name) {
  std::ifstream in(GoldenPath(name), std::ios::binary);
  EXPECT_TRUE(in.good()) << GoldenPath(name);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The golden enciphered recording's key and hint.
inline const char* kGoldenKey = "golden-key";
inline const char16_t* kGoldenHint = u"ask the fleet office";
