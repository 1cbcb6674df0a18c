// A two-colour gradient in bands, as the coloured header and the file grid's cells paint it: colour 1
// at the top (vertical) or the left (horizontal), colour 2 at the other end.
#pragma once

#include <QPainter>
#include <QRect>

#include "platform/Color.h"

namespace controls {

// Vertical bands are h / 255 high (at least 1) from the bottom up; when h is not a multiple of that,
// the last band reaches above the rectangle. Horizontal bands are w / 255 wide from the right; a
// remainder narrower than one band at the left stays unfilled.
void FillGradientRect(QPainter& painter, const QRect& rect, platform::COLORREF colour1, platform::COLORREF colour2,
                      bool horizontal);

}  // namespace controls
