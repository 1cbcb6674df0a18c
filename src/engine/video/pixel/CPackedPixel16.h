// The 16-bit RGB writers' common part: the text colour packed once into two bytes (low byte first) and
// copied into every ink pixel. The subclasses say how the colour is packed. No outline.
#pragma once

#include "engine/video/pixel/CBasePixel.h"

class CPackedPixel16 : public CBasePixel {
 public:
  using CBasePixel::SetForeground;
  void SetForeground(uint8_t* pixel) override {
    pixel[0] = m_packed[0];
    pixel[1] = m_packed[1];
  }

 protected:
  void StorePacked(unsigned value) {
    m_packed[0] = static_cast<uint8_t>(value);
    m_packed[1] = static_cast<uint8_t>(value >> 8);
  }

 private:
  uint8_t m_packed[2] = {0, 0};
};
