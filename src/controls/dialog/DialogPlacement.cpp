/*
 * Finds a dialog's owner, centres the dialog's frame over the owner's and shifts the result into
 * the owner's screen; an event filter repeats this at each show.
 */
#include "controls/dialog/DialogPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace controls {
namespace {

// Keeps the dialog's rectangle inside the screen's available area where it fits.
QPoint KeptOnScreen(QPoint topLeft, QSize size, const QRect& screen) {
  // QRect::right() is left + width - 1, hence the + 1: on a screen 1920 wide from 0, a dialog 400
  // wide stops at x 1520. std::clamp needs low <= high, so a dialog wider than the screen keeps
  // its x.
  const int x = size.width() <= screen.width()
                    ? std::clamp(topLeft.x(), screen.left(), screen.right() + 1 - size.width()) : topLeft.x();
  const int y = size.height() <= screen.height()
                    ? std::clamp(topLeft.y(), screen.top(), screen.bottom() + 1 - size.height()) : topLeft.y();
  return {x, y};
}

class CentreOnShowFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == parent()) CentreOverOwner(static_cast<QWidget*>(watched));
    return false;
  }
};

}  // namespace

QWidget* DialogOwner(const QWidget* dialog) {
  if (dialog && dialog->parentWidget()) return dialog->parentWidget()->window();
  // The dialog itself may already be the modal or active window, so it is passed over.
  for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()})
    if (candidate && candidate != dialog && candidate->isVisible()) return candidate;
  return nullptr;
}

void CentreOverOwner(QWidget* dialog) {
  const QWidget* owner = DialogOwner(dialog);
  if (!dialog || !owner) return;
  const QRect over = owner->frameGeometry();
  const QSize size = dialog->frameGeometry().size();
  QPoint topLeft(over.left() + (over.width() - size.width()) / 2, over.top() + (over.height() - size.height()) / 2);
  if (const QScreen* screen = owner->screen()) topLeft = KeptOnScreen(topLeft, size, screen->availableGeometry());
  dialog->move(topLeft);
}

void CentreOverOwnerOnShow(QWidget* dialog) {
  // As the dialog's child, the filter is deleted with it.
  if (dialog) dialog->installEventFilter(new CentreOnShowFilter(dialog));
}

}  // namespace controls
