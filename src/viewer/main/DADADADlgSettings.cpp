// The main window's side of the settings file: the values it keeps from it at start-up, the folder
// for saved recordings and exports, and the CSV export's folder.
#include <sys/stat.h>

#include "controls/dialog/MessageBox.h"
#include "platform/Trace.h"
#include "platform/profile/PrivateProfile.h"
#include "storage/cardwriter/UiServices.h"
#include "toolbox/CFormatDlg.h"
#include "viewer/app/CDADADAApp.h"
#include "viewer/main/CDADADADlg.h"
#include "viewer/settings/FolderChooser.h"

namespace viewer {
namespace {

constexpr uint32_t kTextSelectDefaultFolder = 326;
constexpr uint32_t kTextUnlockCard = 184;
constexpr uint32_t kTextNoDefaultFolder = 327;
constexpr uint32_t kTextSelectOutputFolder = 255;

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

void CDADADADlg::LoadSettings() {
  LoadMainSettings(m_settings, SettingsDefaults{m_p_ui_set->mapForcedOn == 1, m_p_ui_set->m_bGsensorDef == 1});
  m_nShowInfo = m_settings.showInfo;
}

bool CDADADADlg::Get_FolderPath() {
  const std::string ini = GetIniPath();
  std::string folder =
      platform::GetPrivateProfileString(kSectionFolderPath, kKeyPath, GetCurrentDir(), ini);
  // The chooser reads the folder again itself once a folder is chosen; that inner check never asks
  // a second time, so a folder that vanishes meanwhile cannot make the two call each other for ever.
  if (!IsExistingFolder(folder) && !m_bInFolderCheck) {
    AfxMessageBox(GetLangString(kTextSelectDefaultFolder), controls::MB_ICONINFORMATION);
    m_bInFolderCheck = true;
    toolbox::CFormatDlg().SelectBackupFolder();
    m_bInFolderCheck = false;
    folder = platform::GetPrivateProfileString(kSectionFolderPath, kKeyPath, GetCurrentDir(), ini);
  }
  if (!folder.empty() && IsExistingFolder(folder)) {
    if (!FileExists(ini) && !platform::WritePrivateProfileString(kSectionFolderPath, kKeyPath, folder, ini)) {
      AfxMessageBox(GetLangString(kTextUnlockCard), controls::MB_ICONWARNING);
      KRB_TRACE("Get_FolderPath() failure GetFileAttributes(APPath) == -1");
      return false;
    }
    platform::WritePrivateProfileString(kSectionFolderPath, kKeyPath, folder, ini);
    m_settings.folder = folder;
    return true;
  }
  if (m_bInFolderCheck) return false;
  AfxMessageBox(GetLangString(kTextNoDefaultFolder), controls::MB_ICONWARNING);
  return false;
}

std::string CDADADADlg::SelectCsvFolder() {
  const std::string ini = GetIniPath();
  m_strCsvFolder = platform::GetPrivateProfileString(kSectionFolderPath, kKeyCsvPath, GetCurrentDir(), ini);
  std::optional<std::string> chosen = ChooseFolder(this, GetLangString(kTextSelectOutputFolder), m_strCsvFolder);
  if (!chosen) return {};
  m_bFolderChosen = true;
  std::string folder = WithTrailingSeparator(*chosen);
  m_strCsvFolder = folder;
  platform::WritePrivateProfileString(kSectionFolderPath, kKeyCsvPath, folder, ini);
  MakeSettingsFileHidden(ini);
  return folder;
}

}  // namespace viewer
