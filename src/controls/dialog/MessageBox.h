// Message boxes with the type bits and answers the windows were written for. A box asked for on a
// worker thread is shown by the UI thread (platform::AskUiThread); the worker waits for the answer,
// or until its stop test is true, which answers IDCANCEL.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/AskUiThread.h"

class QWidget;

namespace controls {

// buttons
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_TYPEMASK = 0xF;
// icons
constexpr unsigned MB_ICONERROR = 0x10;  // also "stop" and "hand"
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;  // also "exclamation"
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONMASK = 0xF0;
// the second button is the default one
constexpr unsigned MB_DEFBUTTON2 = 0x100;

// answers (IDOK and IDCANCEL are the dialogs' own, in WindowMessages.h)
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct MessageBoxRequest {
  QWidget* parent;
  std::string text;
  std::string caption;
  unsigned type;
};

// Shows the box on the UI thread and returns the answer.
int ShowMessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned type,
                   const platform::StopTest& stop = {});

// As ShowMessageBox, over the window that is active when the UI thread shows the box, else over the
// one whenNoneActive gives there: a worker that asks reads nothing of the windows on its own thread.
int ShowMessageBoxOverActiveWindow(const std::string& text, const std::string& caption, unsigned type,
                                   const platform::StopTest& stop = {},
                                   std::function<QWidget*()> whenNoneActive = {});

using MessageBoxPresenter = std::function<int(const MessageBoxRequest& request)>;
// Replaces the presenter (tests answer without a person); an empty one puts back the real boxes.
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

}  // namespace controls
