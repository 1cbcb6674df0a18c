// A line of text as a one-bit mask, the form in which the overlay draws text into frames: each row takes
// a whole number of 32-bit words, rows run bottom-up (the last text row first), the leftmost pixel of a
// byte is bit 7, and a bit of 1 is background, 0 ink.
#pragma once

#include <cstdint>
#include <vector>

struct TextMask {
  int width = 0;
  int height = 0;
  uint32_t rowBytes = 0;
  std::vector<uint8_t> bits;

  static uint32_t RowBytesFor(int width) { return ((static_cast<uint32_t>(width) + 31) >> 3) & ~3u; }
  // A mask of the size, all background.
  static TextMask Blank(int width, int height);
  // storedRow counts rows as they lie in memory (0 = the last text row of a bottom-up mask).
  bool IsInk(int storedRow, int column) const {
    return !(bits[storedRow * rowBytes + (column >> 3)] & (0x80 >> (column & 7)));
  }
  void SetInk(int storedRow, int column) { bits[storedRow * rowBytes + (column >> 3)] &= ~(0x80 >> (column & 7)); }
};

// Turns a bitmap upside down in place: row k changes places with row n - 1 - k.
void FlipRows(uint8_t* bits, uint32_t rowLength, int rows);
