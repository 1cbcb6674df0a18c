// One item of the main window's layout: the rectangle of one area (the video view, the grid, a side
// window, the button row ...) for the current view mode, and the window it places. Rectangles are
// {left, top, right, bottom}; the body's is in screen coordinates, every other one in the main
// window's client coordinates.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>

#include "platform/ddraw/Geometry.h"
#include "viewer/layout/UiSetRecord.h"

namespace viewer {

class CDADADADlg;
class CObjLayout;
using CRect = platform::RECT;

inline CRect RectOf(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

// Whether a side window has a sizing frame: it floats as a window of its own. The side windows set it
// while they float; making one a child of the main window clears it.
bool HasSizingFrame(const QWidget* window);
void SetSizingFrame(QWidget* window, bool on);

class CObjLayoutBase {
 public:
  virtual ~CObjLayoutBase() = default;
  // Computes the rectangle for the current view mode; the plain item computes nothing.
  virtual void CalcRect() {}

  // Binds the item to its owner, its layout and a window (none for some items).
  void Init(CDADADADlg* owner, CObjLayout* layout, QWidget* window);
  void Bind(QWidget* window) { window_ = window; }
  QWidget* Window() const { return window_; }
  bool HasValidWindow() const { return !window_.isNull(); }

  int GetLeft() const { return rect.left; }
  int GetTop() const { return rect.top; }
  int GetWidth() const { return rect.Width(); }
  int GetHeight() const { return rect.Height(); }

  void SetEnabled(uint8_t enabled) { enabled_ = enabled; }
  uint8_t IsEnabled() const { return enabled_; }
  void SetDockMark(uint8_t mark) { dockMark_ = mark; }
  uint8_t DockMark() const { return dockMark_; }
  uint8_t IsShown() const { return shown_; }

  // Binds window; false without one, else floating := it has a sizing frame.
  bool IsFloating(QWidget* window, bool* floating);
  // Binds window and makes it a child of the owner at the same place on the screen; the mark is kept.
  bool Dock(QWidget* window, uint8_t mark);
  // A popup made a child of parent where it stands on the screen (only docking is used).
  void Reparent(QWidget* window, QWidget* parent, bool dock);
  // Binds window; true when it exists, has some width and no sizing frame.
  bool IsDockedWithArea(QWidget* window);
  // Binds window and, when it is valid, moves it to the rectangle.
  void SetWindowAndMove(QWidget* window);
  static void MoveWnd(QWidget* window, int x, int y, int width, int height);

  // Moves the bound window to the rectangle when it is valid.
  void Move();
  // Shows or hides the bound window and notes it in the shown flag.
  void ShowWindow(bool show);

  CRect rect{};
  float scale = 1.0f;

 protected:
  CDADADADlg* owner_ = nullptr;
  CObjLayout* layout_ = nullptr;
  QPointer<QWidget> window_;
  uint8_t dockMark_ = 0;
  uint8_t shown_ = 0;
  uint8_t enabled_ = 0;
};

}  // namespace viewer
