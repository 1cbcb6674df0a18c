/*
 * Filters the application's events from construction to destruction: eventFilter takes an event
 * out of delivery when IsUserInput accepts its type and Blocks finds its receiver under the
 * window, and lets the rest go on.
 */
#include "controls/wait/ScopedInputBlock.h"

#include <QApplication>
#include <QEvent>

namespace controls {

ScopedInputBlock::ScopedInputBlock(QWidget* window) : window_(window) { qApp->installEventFilter(this); }

ScopedInputBlock::~ScopedInputBlock() { qApp->removeEventFilter(this); }

bool ScopedInputBlock::IsUserInput(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

// The window, its controls and the non-modal windows it owns (full-screen view, side windows).
bool ScopedInputBlock::Blocks(const QObject* receiver) const {
  const auto* widget = qobject_cast<const QWidget*>(receiver);
  // Receivers that are not widgets pass, and once the window is destroyed the QPointer is null and
  // nothing is blocked.
  if (!widget || !window_) return false;
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    // The window is tested before modality, so it is blocked even when it is modal itself; a modal
    // dialog it owns ends the walk first.
    if (w == window_) return true;
    if (w->isWindow() && w->isModal()) return false;
  }
  return false;
}

bool ScopedInputBlock::eventFilter(QObject* watched, QEvent* event) {
  if (!IsUserInput(*event) || !Blocks(watched)) return false;
  // a close event counts as agreed unless it is refused
  event->ignore();
  return true;
}

}  // namespace controls
