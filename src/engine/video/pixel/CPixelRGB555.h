// 16-bit writer, 5-5-5 bits (red highest), low byte first. No outline.
#pragma once

#include "engine/video/pixel/CPackedPixel16.h"

class CPixelRGB555 : public CPackedPixel16 {
 public:
  void PrepareColour() override;
};
