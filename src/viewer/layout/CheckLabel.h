// A coloured text that the main window paints itself (no window): the GPS panel's longitude,
// latitude and speed. Painted only while checked, which nothing sets in this program.
#pragma once

#include <string>

#include "platform/Color.h"
#include "viewer/layout/CObjLayoutBase.h"

class QPainter;

namespace viewer {

class CheckLabel {
 public:
  void SetParent(QWidget* parent) { parent_ = parent; }
  void SetColor(platform::COLORREF colour) { colour_ = colour; }
  void SetText(const std::string& text) { text_ = text; }
  void SetRect(int x, int y, int width, int height) { rect_ = RectOf(x, y, width, height); }
  int GetLeft() const { return rect_.left; }
  int GetTop() const { return rect_.top; }
  // Invalidates the label's place in the parent, then keeps the flag.
  void SetCheck(bool checked);
  bool IsChecked() const { return checked_; }
  platform::COLORREF Color() const { return colour_; }
  const std::string& Text() const { return text_; }
  // Draws the text at the label's corner in its colour, with the painter's font, when checked.
  void Paint(QPainter& painter) const;

 private:
  platform::COLORREF colour_ = 0;
  std::string text_;
  CRect rect_{};
  bool checked_ = false;
  QWidget* parent_ = nullptr;
};

}  // namespace viewer
