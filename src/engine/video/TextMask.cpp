/*
 * Makes blank text masks and turns bitmaps upside down by swapping rows from both ends inwards,
 * which leaves the middle row of an odd count in place.
 */
#include "engine/video/TextMask.h"

#include <algorithm>

TextMask TextMask::Blank(int width, int height) {
  TextMask mask;
  mask.width = width;
  mask.height = height;
  mask.rowBytes = RowBytesFor(width);
  // Padding bits become background too: a width of 33 takes 8 bytes a row. A negative height gives
  // no rows.
  mask.bits.assign(static_cast<size_t>(mask.rowBytes) * static_cast<size_t>(std::max(height, 0)), 0xFF);
  return mask;
}

void FlipRows(uint8_t* bits, uint32_t rowLength, int rows) {
  for (int k = 0; k < rows / 2; ++k)
    std::swap_ranges(bits + static_cast<size_t>(k) * rowLength, bits + static_cast<size_t>(k + 1) * rowLength,
                     bits + static_cast<size_t>(rows - 1 - k) * rowLength);
}
