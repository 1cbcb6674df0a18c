/*
 * Draws one-bit text masks onto a surface pixel by pixel: DrawMaskInk converts the colour to the
 * surface's pixel value once, and PutPixel drops what falls outside. PointFont describes the font
 * for such text.
 */
#include "engine/snapshot/SurfaceText.h"

namespace {

constexpr const char* kTextFace = "Arial";
constexpr int kTenthsPerInch = 720;

void PutPixel(platform::SurfaceDC& dc, int x, int y, uint32_t value) {
  if (x < 0 || y < 0 || x >= dc.width || y >= dc.height) return;
  platform::WritePixel(dc.bits + static_cast<ptrdiff_t>(y) * dc.pitch + static_cast<ptrdiff_t>(x) * platform::BytesPerPixel(dc.format),
                       dc.format, value);
}

}  // namespace

LOGFONT PointFont(uint32_t tenthsOfPoint, int32_t weight) {
  LOGFONT font;
  // A negative height means em height, not cell height. Adding half the divisor rounds to the
  // nearest: 120 tenths give (11520 + 360) / 720 = 16 pixels.
  font.lfHeight = -static_cast<int32_t>((tenthsOfPoint * kScreenDpi + kTenthsPerInch / 2) / kTenthsPerInch);
  font.lfWeight = weight;
  font.lfFaceName = kTextFace;
  return font;
}

void DrawMaskInk(platform::SurfaceDC& dc, const TextMask& mask, int x, int y, platform::COLORREF colour,
                 const SurfaceTurn& turn) {
  if (!dc.bits || mask.width <= 0 || mask.height <= 0) return;
  const uint32_t value = platform::PixelValueOf(colour, dc.format);
  for (int row = 0; row < mask.height; ++row) {
    const int stored = mask.height - 1 - row;  // the mask lies bottom-up
    for (int column = 0; column < mask.width; ++column) {
      if (!mask.IsInk(stored, column)) continue;
      const int px = x + column, py = y + row;
      // The turn is applied before clipping, so a pixel outside dc may be turned into it.
      if (turn.on)
        PutPixel(dc, turn.width - 1 - px, turn.height - 1 - py, value);
      else
        PutPixel(dc, px, py, value);
    }
  }
}
