// The slider drawn entirely from bitmaps: a channel (track) and a thumb, each with an optional active
// bitmap (the channel's fills the track before the thumb, the thumb's shows while it is dragged) and
// an optional transparent colour. Mouse and keys move it; it tells its parent with posted messages
// (WM_SLIDER_DOWN, WM_SLIDER_DRAG, WM_SLIDER_UP; wParam the control id, lParam the position).
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

#include "controls/message/QtMessageTarget.h"
#include "platform/Color.h"

namespace controls {

class CBitmapSlider : public QWidget {
  Q_OBJECT

 public:
  // The transparent-colour argument that takes the colour from the bitmap's pixel (x, y) instead.
  static constexpr platform::COLORREF kColourFromPixel = 0xFF000000;

  explicit CBitmapSlider(QWidget* parent = nullptr);
  ~CBitmapSlider() override;

  // Id 0 unloads the part. FALSE when a bitmap resource cannot be loaded (the part is then left
  // without bitmaps).
  bool SetChannelBitmaps(unsigned id, unsigned activeId, bool transparent, platform::COLORREF transparentColour,
                         int pixelX, int pixelY);
  bool SetThumbBitmaps(unsigned id, unsigned activeId, bool transparent, platform::COLORREF transparentColour,
                       int pixelX, int pixelY);

  void SetRange(int minimum, int maximum, bool redraw = false);
  // Clamps to the maximum, then to the minimum; returns the thumb centre's pixel.
  int SetPos(int position);
  int GetPos() const { return pos_; }
  int GetRangeMin() const { return min_; }
  int GetRangeMax() const { return max_; }
  int SetPageSize(int page);  // the previous page
  void Enable(bool enable);
  bool IsSliderEnabled() const { return enabled_; }
  void EnableFocusRect(bool draw, bool redraw = false);
  bool IsDragging() const { return dragging_; }

  int PosToPixel(int position) const;
  int PixelToPos(int pixel) const;
  int ThumbWidth() const { return thumbWidth_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Part {
    QImage normal, active;  // active may be null
    bool transparent = false;
    bool loaded = false;
  };
  bool LoadPart(Part& part, unsigned id, unsigned activeId, bool transparent, platform::COLORREF colour, int x, int y);
  void Post(uint32_t message) const;
  // The track's rectangle and length: the slider's own client area.
  void MeasureTrack();

  QRect rect_;
  int width_ = 0, height_ = 0;
  int max_ = 100, min_ = 0;
  int pos_ = 0;
  int page_ = 20;
  int thumbWidth_ = 0, thumbHeight_ = 0;
  // free space at the ends and sides of the track (nothing sets them)
  int marginLeft_ = 0, marginRight_ = 0, marginTop_ = 0, marginBottom_ = 0;
  int mouseOffset_ = 0;
  bool dragging_ = false;
  bool hasFocus_ = false;
  bool drawFocusRect_ = true;
  bool enabled_ = true;
  Part channel_, thumb_;
  std::unique_ptr<QtMessageTarget> target_;
};

}  // namespace controls
