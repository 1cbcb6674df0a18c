// A transparent label of the main window: its text in its own colour over the parent's background,
// or a bitmap whose pure red pixels let the background through.
#pragma once

#include <QImage>
#include <QLabel>

#include "platform/Color.h"

namespace controls {

class CTransStatic : public QLabel {
  Q_OBJECT

 public:
  explicit CTransStatic(QWidget* parent = nullptr);
  void SetTextColor(platform::COLORREF colour);
  // A static that shows a bitmap: red (COLORREF 0x0000FF) is its transparent colour.
  void SetBitmap(const QImage& bitmap);
};

}  // namespace controls
