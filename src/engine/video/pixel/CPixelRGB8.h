// 8-bit palette writer: the fixed palette index 10. There is no system palette to read here; the index
// is the same one the writer always used. No outline.
#pragma once

#include "engine/video/pixel/CBasePixel.h"

constexpr uint8_t kOverlayPaletteIndex = 10;

class CPixelRGB8 : public CBasePixel {
 public:
  using CBasePixel::SetForeground;
  void SetForeground(uint8_t* pixel) override { pixel[0] = m_index; }

 private:
  uint8_t m_index = kOverlayPaletteIndex;
};
