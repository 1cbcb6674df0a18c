/*
 * Drops three low bits a channel: 255, 0, 0 packs to 0x7C00.
 */
#include "engine/video/pixel/CPixelRGB555.h"

void CPixelRGB555::PrepareColour() {
  StorePacked((unsigned(m_text[0] >> 3) << 10) | (unsigned(m_text[1] >> 3) << 5) | unsigned(m_text[2] >> 3));
}
