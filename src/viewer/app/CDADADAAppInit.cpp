/*
 * Runs the main dialog modally, with m_pMainWnd pointing to it only while it exists.
 */
#include "viewer/app/CDADADAApp.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {

bool CDADADAApp::InitInstance() {
  SetUiLanguage(GetUserDefaultLangID());
  {
    CDADADADlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
  }
  return false;
}

}  // namespace viewer
