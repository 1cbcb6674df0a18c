// Drives the "select all" check box 1032 of the dialog it is given: hidden at first, its check state,
// and its place for each layout mode.
#pragma once

class QWidget;

namespace controls {

constexpr int kSelectAllCheckId = 1032;

class CStaticCheck {
 public:
  virtual ~CStaticCheck() = default;

  void Init(QWidget* dialog, int unusedWidth, int unusedHeight);  // hides the check box
  int GetCheck(QWidget* dialog) const;
  void SetCheck(QWidget* dialog, int checked);
  // Sizes the box to 12 x 12 pixels at 96 dots per inch and moves it to its place for the layout
  // mode; extraWidth and extraHeight are the layout's (mode 2).
  void MoveToLayout(QWidget* dialog, int layoutMode, int extraWidth = 0, int extraHeight = 0);
};

}  // namespace controls
