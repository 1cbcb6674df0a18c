// One entry of the player's play list: the path the player opens, the file size as two 32-bit halves
// and the attribute flags that the folder scan fills.
#pragma once

#include <cstdint>
#include <string>

constexpr uint8_t kListFileReadOnly = 0x02;
constexpr uint8_t kListFileSystem = 0x08;

struct ListFileInfo {
  std::string path;
  uint32_t sizeLow = 0;
  uint32_t sizeHigh = 0;
  uint8_t flags = 0;
};
