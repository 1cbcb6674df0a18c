/*
 * Shows one picture in a borderless topmost window; the picture and the transparent colour are
 * kept outside that window, so both can be set before it exists.
 */
#include "controls/static/CSplash.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace controls {
namespace {

class SplashWindow : public QWidget {
 public:
  explicit SplashWindow(const QImage& bitmap)
      : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), bitmap_(bitmap) {
    // Closing the window also deletes it. window_ is a QPointer and turns null by itself, so
    // CloseSplash never deletes it twice.
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::WaitCursor);
    setWindowTitle("Banner");
    resize(bitmap.size());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!bitmap_.isNull()) QPainter(this).drawImage(QPoint(0, 0), bitmap_);
  }

 private:
  QImage bitmap_;
};

}  // namespace

CSplash::~CSplash() { CloseSplash(); }

bool CSplash::SetBitmap(const QImage& bitmap) {
  bitmap_ = bitmap;
  return !bitmap_.isNull();
}

void CSplash::SetTransparentColor(platform::COLORREF colour) {
  transparent_ = colour;
  if (window_ && transparent_ != 0) ApplyTransparentColour();
}

// Needs window_ to exist, which both callers ensure. A key of 0 means no transparent colour, so
// black cannot be one.
void CSplash::ApplyTransparentColour() {
  if (bitmap_.isNull()) return;
  QPixmap pixmap = QPixmap::fromImage(bitmap_);
  QColor key(platform::GetRValue(transparent_), platform::GetGValue(transparent_), platform::GetBValue(transparent_));
  window_->setMask(pixmap.createMaskFromColor(key, Qt::MaskInColor));
}

QWidget* CSplash::ShowSplash() {
  CloseSplash();
  window_ = new SplashWindow(bitmap_);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QSize s = screen->size();
    // On a 1920 x 1080 screen a 400 x 300 picture goes to (760, 390).
    window_->move((s.width() - bitmap_.width()) / 2, (s.height() - bitmap_.height()) / 2);
  }
  if (transparent_ != 0) ApplyTransparentColour();
  window_->show();
  return window_;
}

bool CSplash::CloseSplash() {
  if (!window_) return false;
  // This clears window_ too, so a second call returns false.
  delete window_.data();
  return true;
}

}  // namespace controls
