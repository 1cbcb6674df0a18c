/*
 * Checks a card's password and lets the person choose the backup folder. The password checks all
 * send drive and password through the main window's first controller and differ only in how they
 * turn the result code into yes, no or a message. The folder choice travels from the chooser into
 * the settings file, then to the edit box and the main window. Both halves reach the main window
 * through viewer::theApp, and that pointer may be null.
 */
#include <QLineEdit>

#include "controls/dialog/MessageBox.h"
#include "controls/dialog/Window.h"
#include "engine/pz/PZ.h"
#include "platform/profile/PrivateProfile.h"
#include "storage/cardwriter/UiServices.h"
#include "toolbox/CFormatDlg.h"
#include "viewer/app/CDADADAApp.h"
#include "viewer/main/CDADADADlg.h"
#include "viewer/settings/FolderChooser.h"
#include "viewer/settings/SettingsFile.h"

namespace toolbox {
namespace {

using enum CFormatDlgIds::ControlId;

constexpr uint32_t kTextNoPrivilege = 357;
constexpr uint32_t kTextCardTooSmall = 332;
constexpr uint32_t kTextWrongPassword = 321;
constexpr uint32_t kTextMakeSureDisk = 314;  // "%c" is the drive letter
constexpr uint32_t kTextSelectBackupFolder = 335;

// Without a main window the engine is still called, with a null controller, so the answer remains
// a result code like any other.
int CheckOnFirstController(const std::string& drive, const std::string& password) {
  viewer::CDADADADlg* main = viewer::theApp.m_pMainWnd;
  return PZ_CheckPassword(main ? main->FirstController() : nullptr, drive, password);
}

}  // namespace

// Puts the drive letter in place of the first "%c" by hand, so the translated text is never used
// as a format string. With drive "E:", "Check %c: now" becomes "Check E: now". A text without the
// mark is returned unchanged, and an empty drive gives a space.
std::string MakeSureDiskText(const std::string& drive) {
  const std::string text = GetLangString(kTextMakeSureDisk);
  const size_t at = text.find("%c");
  if (at == std::string::npos) return text;
  std::string result = text.substr(0, at);
  result += drive.empty() ? ' ' : drive[0];
  result.append(text, at + 2);
  return result;
}

bool CFormatDlg::CheckCardPassword(const std::string& drive, const std::string& password) {
  return CheckOnFirstController(drive, password) == kCardDone;
}

// An unreachable card also counts as a pass here, so true does not prove that the password
// matched.
bool CFormatDlg::CheckCardPasswordLenient(const std::string& drive, const std::string& password) {
  int result = CheckOnFirstController(drive, password);
  return result == kCardDone || result == kCardNotReachable;
}

bool CFormatDlg::CheckCardPasswordMsg(const std::string& drive, const std::string& password) {
  int result = CheckOnFirstController(drive, password);
  std::string text;
  switch (result) {
    case kCardDone: return true;
    case kCardAccessDenied: text = GetLangString(kTextNoPrivilege); break;
    case kCardTooSmall: text = GetLangString(kTextCardTooSmall); break;
    case kCardPasswordWrong: text = GetLangString(kTextWrongPassword); break;
    case kCardNotReachable: text = MakeSureDiskText(drive); break;
    // A result not listed above fails without a message.
    default: return false;
  }
  viewer::AfxMessageBox(text, controls::MB_ICONWARNING);
  return false;
}

void CFormatDlg::SelectBackupFolder() {
  const std::string ini = viewer::GetIniPath();
  std::string current = platform::GetPrivateProfileString(viewer::kSectionFolderPath, viewer::kKeyPath,
                                                          viewer::GetCurrentDir(), ini);
  // A hidden dialog is not used as the chooser's owner.
  std::optional<std::string> chosen =
      viewer::ChooseFolder(isVisible() ? this : nullptr, GetLangString(kTextSelectBackupFolder), current);
  viewer::CDADADADlg* main = viewer::theApp.m_pMainWnd;
  if (!chosen) {
    // Cancelling changes only this flag; the stored folder and the edit box stay as they are.
    if (main) main->m_bFolderChosen = false;
    return;
  }
  if (main) main->m_bFolderChosen = true;
  std::string folder = viewer::WithTrailingSeparator(*chosen);
  // The key is written before main->Get_FolderPath() runs, so a later read of it finds the new
  // folder.
  platform::WritePrivateProfileString(viewer::kSectionFolderPath, viewer::kKeyPath, folder, ini);
  ShowBackupFolder(folder);
  viewer::MakeSettingsFileHidden(ini);
  if (main) main->Get_FolderPath();
}

void CFormatDlg::ShowBackupFolder(const std::string& folder) {
  if (auto* edit = qobject_cast<QLineEdit*>(controls::GetDlgItem(this, IDC_BACKUP_FOLDER)))
    edit->setText(QString::fromStdString(folder));
}

}  // namespace toolbox
