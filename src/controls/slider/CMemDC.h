// The double-buffer drawing surface of the slider and the text progress bar: drawing goes into an
// off-screen picture of the rectangle, which is copied onto the target when the object goes. It starts
// either clear, so that what lies under the control shows through, or filled with a background colour.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <memory>

namespace Foo {

class CMemDC {
 public:
  CMemDC(QPainter& target, const QRect& rect, bool copyBackground, const QColor& background);
  ~CMemDC();
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;

  // Draws in the target's coordinates.
  QPainter& Painter() { return *painter_; }

 private:
  QPainter& target_;
  QRect rect_;
  QImage image_;
  std::unique_ptr<QPainter> painter_;
};

}  // namespace Foo
