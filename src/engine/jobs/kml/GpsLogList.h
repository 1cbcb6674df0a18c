// One block of the card's GPS log as the KML export by GPS log receives it: the date of its first
// record, where its records begin in the log file and its size in bytes (size / 32 records; a
// remainder is no record). The windows and the tools hand the export a list of them, earliest first,
// with the blocks of one day next to each other. (The record the windows exchange is 14 bytes
// byte-packed; in memory the fields keep their alignment.)
#pragma once

#include <array>
#include <cstdint>

struct GPSLOG_LIST {
  std::array<uint8_t, 6> date{};  // year - 2000, month 1-12, day, hour, minute, second
  uint32_t offset = 0;            // of the block's first record in the log file
  uint32_t size = 0;              // bytes
};
