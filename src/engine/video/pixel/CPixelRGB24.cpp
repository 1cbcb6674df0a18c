/*
 * Writes the text or outline colour into a packed 24-bit pixel, reversing the stored order so that
 * blue comes first.
 */
#include "engine/video/pixel/CPixelRGB24.h"

void CPixelRGB24::SetForeground(uint8_t* pixel) {
  pixel[0] = m_text[2];
  pixel[1] = m_text[1];
  pixel[2] = m_text[0];
}

void CPixelRGB24::SetBackground(uint8_t* pixel) {
  pixel[0] = m_outline[2];
  pixel[1] = m_outline[1];
  pixel[2] = m_outline[0];
}
