#include "engine/video/pixel/CPixelRGB555.h"

void CPixelRGB555::PrepareColour() {
  const unsigned v = (unsigned(m_text[0] >> 3) << 10) | (unsigned(m_text[1] >> 3) << 5) | unsigned(m_text[2] >> 3);
  m_packed[0] = static_cast<uint8_t>(v);
  m_packed[1] = static_cast<uint8_t>(v >> 8);
}

void CPixelRGB555::SetForeground(uint8_t* pixel) {
  pixel[0] = m_packed[0];
  pixel[1] = m_packed[1];
}
