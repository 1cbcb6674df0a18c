/*
 * Green keeps six bits, the others five: 0, 255, 0 packs to 0x07E0.
 */
#include "engine/video/pixel/CPixelRGB565.h"

void CPixelRGB565::PrepareColour() {
  StorePacked((unsigned(m_text[0] >> 3) << 11) | (unsigned(m_text[1] >> 2) << 5) | unsigned(m_text[2] >> 3));
}
