// The application object: the UI language that every text of the windows is read in, the message
// box through which the windows' boxes are raised, captioned "KRBViewer", and the start-up that runs
// the main window for the life of the program (src/app: the windows do not reach each other through
// it; each is given what it shares when it is made).
#pragma once

#include <atomic>
#include <string>

#include "controls/dialog/MessageBox.h"
#include "platform/LangId.h"

class QWidget;

namespace viewer {

constexpr const char* kMessageBoxCaption = "KRBViewer";

class CDADADAApp {
 public:
  CDADADAApp();

  platform::LANGID GetUiLanguage() const { return uiLanguage_; }
  // Takes effect for the next text read: texts on screen change when their window reloads them.
  void SetUiLanguage(platform::LANGID language) { uiLanguage_ = language; }

  // Shows the box captioned "KRBViewer" and returns its answer (from any thread: a worker's box is
  // shown by the UI thread).
  int DoMessageBox(const std::string& prompt, unsigned type, unsigned helpContext = 0,
                   const platform::StopTest& stop = {});

  // Runs the main window modally; the program ends when it ends. FALSE always.
  bool InitInstance();
  // The program's exit code.
  int ExitInstance() { return 0; }

  // The main window while it exists, which it sets itself: the owner of the message boxes raised
  // while no window is active. Windows do not reach the main window through it.
  QWidget* m_pMainWnd = nullptr;

 private:
  std::atomic<platform::LANGID> uiLanguage_;
};

extern CDADADAApp theApp;

// The class library's message box: through the application object, so captioned "KRBViewer".
int AfxMessageBox(const std::string& text, unsigned type = controls::MB_OK);
// A window's own message box: without a caption it carries the application name.
int WindowMessageBox(QWidget* window, const std::string& text, const char* caption = nullptr,
                     unsigned type = controls::MB_OK);
// The program file's base name, which is the application name.
std::string ApplicationName();
// The process's current directory, the settings' default folder.
std::string GetCurrentDir();

// Gives the layers below the windows their texts and message boxes: GetLangString reads the string
// tables in the UI language, and the information boxes of workers go through AfxMessageBox.
void InstallUiServices();

}  // namespace viewer
