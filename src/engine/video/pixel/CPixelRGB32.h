// 32-bit writer: bytes b, g, r, 0 (the byte order of the engine's RGB32 surfaces). No outline.
#pragma once

#include "engine/video/pixel/CBasePixel.h"

class CPixelRGB32 : public CBasePixel {
 public:
  using CBasePixel::SetForeground;
  void SetForeground(uint8_t* pixel) override;
};
