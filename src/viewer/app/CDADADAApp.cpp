#include "viewer/app/CDADADAApp.h"

#include <QApplication>
#include <filesystem>
#include <system_error>

#include "platform/ProgramFile.h"
#include "storage/cardwriter/UiServices.h"
#include "viewer/lang/StringTables.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {

CDADADAApp theApp;

CDADADAApp::CDADADAApp() : uiLanguage_(GetUserDefaultLangID()) {}

int CDADADAApp::DoMessageBox(const std::string& prompt, unsigned type, unsigned, const platform::StopTest& stop) {
  // without a window manager no window may be active: the box then belongs to the main window
  QWidget* owner = QApplication::activeWindow();
  if (!owner) owner = m_pMainWnd;
  return controls::ShowMessageBox(owner, prompt, kMessageBoxCaption, type, stop);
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
