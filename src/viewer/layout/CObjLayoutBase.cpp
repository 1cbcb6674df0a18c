#include "viewer/layout/CObjLayoutBase.h"

#include <QVariant>

#include "viewer/main/CDADADADlg.h"

namespace viewer {
namespace {

constexpr const char* kSizingFrameProperty = "krbSizingFrame";

}  // namespace

bool HasSizingFrame(const QWidget* window) {
  return window && window->property(kSizingFrameProperty).toBool();
}

void SetSizingFrame(QWidget* window, bool on) {
  if (window) window->setProperty(kSizingFrameProperty, on);
}

void CObjLayoutBase::Init(CDADADADlg* owner, CObjLayout* layout, QWidget* window) {
  owner_ = owner;
  layout_ = layout;
  window_ = window;
  rect = {};
}

bool CObjLayoutBase::IsFloating(QWidget* window, bool* floating) {
  window_ = window;
  if (!window) return false;
  *floating = HasSizingFrame(window);
  return true;
}

bool CObjLayoutBase::Dock(QWidget* window, uint8_t mark) {
  window_ = window;
  if (!window) return false;
  Reparent(window, owner_, true);
  dockMark_ = mark;
  return true;
}

void CObjLayoutBase::Reparent(QWidget* window, QWidget* parent, bool dock) {
  if (!window || !parent || !dock) return;
  // Where the window stands on the screen, in the parent's client coordinates: the window keeps its
  // place as it becomes a child. A popup's own frame is not counted: Qt gives client geometry.
  // Where the window stands on the screen, in the parent's client coordinates: the window keeps its
  // place as it becomes a child (client geometry on both sides, no frame sizes guessed).
  const QPoint place = parent->mapFromGlobal(window->mapToGlobal(QPoint(0, 0)));
  const QSize size = window->size();
  window->hide();
  SetSizingFrame(window, false);
  // the widget and everything in it move over whole: a web page inside is not loaded again
  window->setParent(parent, Qt::Widget);
  window->setGeometry(QRect(place, size));
}

bool CObjLayoutBase::IsDockedWithArea(QWidget* window) {
  window_ = window;
  return window && window->width() != 0 && !HasSizingFrame(window);
}

void CObjLayoutBase::SetWindowAndMove(QWidget* window) {
  window_ = window;
  Move();
}

void CObjLayoutBase::MoveWnd(QWidget* window, int x, int y, int width, int height) {
  if (!window) return;
  window->setGeometry(x, y, width, height);
  window->update();
}

void CObjLayoutBase::Move() {
  if (window_.isNull()) return;
  MoveWnd(window_, rect.left, rect.top, rect.Width(), rect.Height());
}

void CObjLayoutBase::ShowWindow(bool show) {
  shown_ = show ? 1 : 0;
  if (!window_.isNull()) window_->setVisible(show);
}

}  // namespace viewer
