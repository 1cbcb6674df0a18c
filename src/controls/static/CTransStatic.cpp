/*
 * Leaves the background to the parent and sets what the label draws over it, text through the
 * palette and a picture through a mask.
 */
#include "controls/static/CTransStatic.h"

#include <QBitmap>
#include <QPixmap>

namespace controls {
namespace {

// A COLORREF holds red in its low byte, so this is (255, 0, 0).
constexpr platform::COLORREF kTransparentRed = 0x0000FF;

}  // namespace

CTransStatic::CTransStatic(QWidget* parent) : QLabel(parent) {
  // no background of its own: Qt paints the parent's background under the label first
  setAutoFillBackground(false);
  SetTextColor(0);
}

void CTransStatic::SetTextColor(platform::COLORREF c) {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, QColor(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c)));
  setPalette(p);
  update();
}

void CTransStatic::SetBitmap(const QImage& bitmap) {
  // RGB32 drops any alpha, so the mask alone decides what shows through; (254, 0, 0) stays opaque.
  QPixmap pixmap = QPixmap::fromImage(bitmap.convertToFormat(QImage::Format_RGB32));
  QColor red(platform::GetRValue(kTransparentRed), platform::GetGValue(kTransparentRed),
             platform::GetBValue(kTransparentRed));
  pixmap.setMask(pixmap.createMaskFromColor(red, Qt::MaskInColor));
  setPixmap(pixmap);
}

}  // namespace controls
