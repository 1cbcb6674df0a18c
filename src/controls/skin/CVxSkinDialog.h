// The dialog base of the windows that draw themselves from a skin: a background bitmap (the skin
// folder's "bg.bmp", else a built-in bitmap) painted as a frame whose corners are copied and whose
// edges are stretched to the client size, a window shape with rounded corners, moving the window by
// dragging its bare client area, and double clicks on it swallowed. Without a background it paints
// and sizes like an ordinary dialog.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <memory>

#include "controls/message/QtMessageTarget.h"

namespace controls {

// The frame: corners unscaled, edges stretched from strips a tenth of the bitmap wide or high, laid
// out for the part of the client area that the screen can show; what the frame leaves is black. An
// edge that would be of no or negative size (a client area no larger than the bitmap) is left out.
QImage PaintSkinFrame(const QImage& background, QSize client, QSize screen);

class CVxSkinDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CVxSkinDialog(QWidget* parent = nullptr);
  ~CVxSkinDialog() override;

  // Loads "UI/bg.bmp", else the bitmap resource; repaints. TRUE in every case, as before.
  bool SetBackground(unsigned bitmapId);
  // The ellipse of the rounded corners; used from the next resize on.
  void SetCornerSize(int width, int height);
  bool HasBackground() const { return !background_.isNull(); }
  QSize BackgroundSize() const { return background_.size(); }

 protected:
  // WM_ERASEBKGND: paints the frame; false without a background (the ordinary painting stays).
  virtual bool OnEraseBkgnd(QPainter& painter);
  // What the dialog draws over its background (the main window's layout).
  virtual void OnPaint(QPainter& painter) {}
  // Messages to the dialog's window handle, on the UI thread.
  virtual void WindowProc(const platform::Message& message) {}

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void ApplyRoundedShape();

  QImage background_;
  bool dragEnabled_ = true;  // nothing clears it: both skinned dialogs can always be dragged
  int cornerWidth_ = 0;
  int cornerHeight_ = 0;
  bool manualDrag_ = false;  // the window system refused to move the window itself
  QPoint dragGrab_;  // where the pointer took hold, in client coordinates
  std::unique_ptr<QtMessageTarget> target_;
};

}  // namespace controls
