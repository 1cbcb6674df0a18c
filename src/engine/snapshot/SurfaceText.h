// Text that the frame-drawing hook draws onto the video surface: rendered once into a one-bit mask in
// the font the hook selects, then its ink written in one colour (transparent background) at a position,
// optionally through the 180-degree turn of the presented picture.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/video/COverlayFont.h"
#include "engine/video/TextMask.h"
#include "platform/Color.h"
#include "platform/ddraw/Surface.h"

// The screen's resolution, through which point sizes become pixels.
constexpr int kScreenDpi = 96;
constexpr int32_t kFontWeightNormal = 400;
constexpr int32_t kFontWeightBold = 700;

// "Arial" at a size in tenths of a point, its height the em height in pixels rounded to the nearest.
LOGFONT PointFont(uint32_t tenthsOfPoint, int32_t weight);

// The turn of the presented picture: a pixel (x, y) lands on (width - 1 - x, height - 1 - y).
struct SurfaceTurn {
  bool on = false;
  int width = 0;
  int height = 0;
};

// Writes the mask's ink with its top-left corner at (x, y), clipped to dc.
void DrawMaskInk(platform::SurfaceDC& dc, const TextMask& mask, int x, int y, platform::COLORREF colour,
                 const SurfaceTurn& turn);
