// One recording of the player's list. Its first part is bytes 4 to 35 of the recording's recorder
// header, some of them replaced by what the list knows better (the card slot, the lock flags, the size
// and group of ordinary files); then the play-list entry the player opens it by.
#pragma once

#include <array>
#include <cstdint>

#include "engine/player/ListFileInfo.h"

// Header bytes 4 to 35, the part of the recorder header a list record carries.
constexpr size_t kFileInfoHeaderFirst = 4;
constexpr size_t kFileInfoHeaderBytes = 32;

// Event flags of a recording (the high byte of its lock-map word on the card).
constexpr uint8_t kEventManual = 0x02;
constexpr uint8_t kEventShock = 0x08;

struct PZFileInfo {
  uint8_t kind = 0;                   // header byte 4
  uint16_t width = 0;                 // 5
  uint16_t height = 0;                // 7
  std::array<uint8_t, 6> bytes9{};    // 9-14, as the header holds them
  uint8_t resolution = 0;             // 15: the recorder's resolution code
  uint8_t index = 0;                  // 16: card recordings of the card directory: the slot among the kept entries
  uint8_t fps = 0;                    // 17
  std::array<uint8_t, 6> date{};      // 18: year - 2000, month, day, hour, minute, second
  uint16_t sizeMiB = 0;               // 24
  uint8_t eventFlags = 0;             // 26: kEventManual, kEventShock
  uint8_t noFrames = 0;               // 27: 1 when the recording holds no usable frame
  uint16_t group = 0;                 // 28: equal numbers form one group
  std::array<uint8_t, 2> bytes30{};   // 30-31, as the header holds them
  uint32_t totalFrames = 0;           // 32
  ListFileInfo file;

  // From header bytes 4 to 35 (p points at byte 4).
  static PZFileInfo FromHeaderBytes(const uint8_t* p);
  // The record's header part, as bytes 4 to 35 of a header.
  std::array<uint8_t, kFileInfoHeaderBytes> HeaderBytes() const;
};
