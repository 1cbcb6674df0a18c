// Where a dialog opens: centred over the window it belongs to. A dialog whose size comes from its
// template is placed by hand (the template's placement marks it as moved, so the toolkit no longer
// centres it), and without a window manager the toolkit guesses a frame that is not there.
#pragma once

class QWidget;

namespace controls {

// The window a dialog opens over: its parent's window, else the modal window that runs (the main
// window runs modally), else the active window; null when there is none.
QWidget* DialogOwner(const QWidget* dialog);

// Moves dialog so that its centre stands over its owner's centre, kept inside the owner's screen
// when it fits there. Nothing changes without an owner.
void CentreOverOwner(QWidget* dialog);

// Centres dialog over its owner each time it is shown, once its size is settled and before the
// screen shows it.
void CentreOverOwnerOnShow(QWidget* dialog);

}  // namespace controls
