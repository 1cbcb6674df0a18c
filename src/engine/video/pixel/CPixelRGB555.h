// 16-bit writer, 5-5-5 bits (red highest), low byte first. No outline.
#pragma once

#include "engine/video/pixel/CBasePixel.h"

class CPixelRGB555 : public CBasePixel {
 public:
  using CBasePixel::SetForeground;
  void SetForeground(uint8_t* pixel) override;
  void PrepareColour() override;

 private:
  uint8_t m_packed[2] = {0, 0};
};
