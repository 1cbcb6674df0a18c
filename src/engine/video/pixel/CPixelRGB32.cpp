/*
 * Writes one text pixel, reading the colour array from last to first.
 */
#include "engine/video/pixel/CPixelRGB32.h"

void CPixelRGB32::SetForeground(uint8_t* pixel) {
  pixel[0] = m_text[2];
  pixel[1] = m_text[1];
  pixel[2] = m_text[0];
  pixel[3] = 0;
}
