/*
 * Buffers drawing in an image that the destructor copies to the target, whose painter must outlive
 * this object.
 */
#include "controls/slider/CMemDC.h"

namespace Foo {

CMemDC::CMemDC(QPainter& target, const QRect& rect, bool copyBackground, const QColor& background)
    : target_(target), rect_(rect), image_(rect.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied) {
  image_.fill(copyBackground ? QColor(Qt::transparent) : background);
  painter_ = std::make_unique<QPainter>(&image_);
  painter_->translate(-rect_.topLeft());
}

CMemDC::~CMemDC() {
  // Painting on the image has to end before the image is drawn.
  painter_.reset();
  target_.drawImage(rect_.topLeft(), image_);
}

}  // namespace Foo
