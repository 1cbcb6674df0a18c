#include "engine/video/pixel/CPixelRGB565.h"

void CPixelRGB565::PrepareColour() {
  const unsigned v = (unsigned(m_text[0] >> 3) << 11) | (unsigned(m_text[1] >> 2) << 5) | unsigned(m_text[2] >> 3);
  m_packed[0] = static_cast<uint8_t>(v);
  m_packed[1] = static_cast<uint8_t>(v >> 8);
}

void CPixelRGB565::SetForeground(uint8_t* pixel) {
  pixel[0] = m_packed[0];
  pixel[1] = m_packed[1];
}
