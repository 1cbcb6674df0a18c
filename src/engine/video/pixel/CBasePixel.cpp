/*
 * Holds what the pixel writers share: stored colours, byte inversion and packed addressing.
 * Setting either colour runs PrepareColour, so a subclass's converted form follows the stored
 * bytes.
 */
#include "engine/video/pixel/CBasePixel.h"

void CBasePixel::Invert(uint8_t* pixel) {
  for (int i = 0; i < m_bytesPerPixel; ++i) pixel[i] = static_cast<uint8_t>(~pixel[i]);
}

void CBasePixel::SetForeground(uint8_t r, uint8_t g, uint8_t b) {
  m_text[0] = r;
  m_text[1] = g;
  m_text[2] = b;
  PrepareColour();
}

void CBasePixel::SetBackground(uint8_t r, uint8_t g, uint8_t b) {
  m_outline[0] = r;
  m_outline[1] = g;
  m_outline[2] = b;
  PrepareColour();
}

uint8_t* CBasePixel::PixelAddress(uint8_t* row, int column, int x) {
  // x enters the kept column but not the address, so row must already point at frame column x.
  m_frameColumn = x + column;
  return row + column * m_bytesPerPixel;
}
