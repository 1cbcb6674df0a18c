// The application object's start-up, which makes the main window: it lives here, above every window,
// so that the windows' libraries need not know the main window to run the program.
#include "viewer/app/CDADADAApp.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {

bool CDADADAApp::InitInstance() {
  SetUiLanguage(platform::GetUserDefaultLangID());
  CDADADADlg dialog;
  dialog.DoModal();
  return false;
}

}  // namespace viewer
