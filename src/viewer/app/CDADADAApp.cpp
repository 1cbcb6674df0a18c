#include "viewer/app/CDADADAApp.h"

#include <filesystem>
#include <system_error>

#include "platform/ProgramFile.h"
#include "storage/cardwriter/UiServices.h"
#include "viewer/lang/StringTables.h"

namespace viewer {

CDADADAApp theApp;

CDADADAApp::CDADADAApp() : uiLanguage_(platform::GetUserDefaultLangID()) {}

int CDADADAApp::DoMessageBox(const std::string& prompt, unsigned type, unsigned, const platform::StopTest& stop) {
  // called by workers too (the card writer's figures box): the active window is read on the UI thread;
  // without a window manager no window may be active, and the box then belongs to the main window
  return controls::ShowMessageBoxOverActiveWindow(prompt, kMessageBoxCaption, type, stop,
                                                  [this]() -> QWidget* { return m_pMainWnd; });
}

int AfxMessageBox(const std::string& text, unsigned type) { return theApp.DoMessageBox(text, type); }

std::string ApplicationName() { return std::filesystem::path(platform::RunningProgram().name).stem().string(); }

int WindowMessageBox(QWidget* window, const std::string& text, const char* caption, unsigned type) {
  return controls::ShowMessageBox(window, text, caption ? caption : ApplicationName(), type);
}

std::string GetCurrentDir() {
  std::error_code ec;
  auto dir = std::filesystem::current_path(ec);
  return ec ? std::string() : dir.string();
}

void InstallUiServices() {
  SetLangStringProvider([](uint32_t id) { return StringTables::Program().Lookup(theApp.GetUiLanguage(), id); });
  SetInformationMessageProvider([](const std::string& text) { AfxMessageBox(text, controls::MB_ICONINFORMATION); });
}

}  // namespace viewer
