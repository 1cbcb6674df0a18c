// 24-bit writer: bytes b, g, r of the text colour; the only packed writer that draws the outline.
#pragma once

#include "engine/video/pixel/CBasePixel.h"

class CPixelRGB24 : public CBasePixel {
 public:
  using CBasePixel::SetBackground;
  using CBasePixel::SetForeground;
  void SetForeground(uint8_t* pixel) override;
  void SetBackground(uint8_t* pixel) override;
};
