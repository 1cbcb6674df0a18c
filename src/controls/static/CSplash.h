// The centred splash window (nothing in the program shows it): a topmost frameless window the size of
// its bitmap, in which one colour may be transparent.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "platform/Color.h"

namespace controls {

class CSplash {
 public:
  CSplash() = default;
  virtual ~CSplash();

  // FALSE, keeping no bitmap, for a null picture.
  bool SetBitmap(const QImage& bitmap);
  // Kept; applied at once when the window exists and the colour is not 0.
  void SetTransparentColor(platform::COLORREF colour);
  // Replaces an earlier splash window with a new one, centred on the screen; returns it.
  QWidget* ShowSplash();
  // FALSE when there was no window.
  bool CloseSplash();

 private:
  void ApplyTransparentColour();

  QPointer<QWidget> window_;
  platform::COLORREF transparent_ = 0;
  QImage bitmap_;
};

}  // namespace controls
