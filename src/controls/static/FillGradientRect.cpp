/*
 * Paints the gradient as solid bands, starting at colour 2's end; p, the distance covered so far,
 * sets colour 1's share in each band.
 */
#include "controls/static/FillGradientRect.h"

#include <cstdlib>

namespace controls {
namespace {

// c2 + (c1 - c2) x p / L, the magnitude of the change truncated.
int Blend(int c1, int c2, int p, int length) {
  // For c1 0, c2 255, p 64 and length 256 the magnitude is 63 and the result 192. length must not
  // be 0; FillGradientRect returns before that.
  int magnitude = std::abs(c1 - c2) * p / length;
  return c1 >= c2 ? c2 + magnitude : c2 - magnitude;
}

QColor BandColour(platform::COLORREF c1, platform::COLORREF c2, int p, int length) {
  using namespace platform;
  return QColor(Blend(GetRValue(c1), GetRValue(c2), p, length), Blend(GetGValue(c1), GetGValue(c2), p, length),
                Blend(GetBValue(c1), GetBValue(c2), p, length));
}

}  // namespace

void FillGradientRect(QPainter& painter, const QRect& rect, platform::COLORREF c1, platform::COLORREF c2,
                      bool horizontal) {
  const int w = rect.width(), h = rect.height();
  if (horizontal) {
    if (w <= 0) return;
    const int s = std::max(1, w / 255);
    for (int r = w, p = 0; r >= s;) {
      r -= s;
      p += s;
      painter.fillRect(QRect(rect.left() + r, rect.top(), s, h), BandColour(c1, c2, p, w));
    }
  } else {
    if (h <= 0) return;
    const int s = std::max(1, h / 255);
    // With h 1000, s is 3 and the last band starts at -2 with p 1002; 255 x 1002 / 1000 still
    // truncates to 255, so the colour stays in range.
    for (int r = h, p = 0; r > 0;) {
      r -= s;
      p += s;
      painter.fillRect(QRect(rect.left(), rect.top() + r, w, s), BandColour(c1, c2, p, h));
    }
  }
}

}  // namespace controls
