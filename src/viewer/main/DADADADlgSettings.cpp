// The main window's side of the settings file: the values it keeps from it at start-up, the folder
// for saved recordings and exports (read through BackupFolder), and the CSV export's folder.
#include "controls/dialog/MessageBox.h"
#include "platform/Trace.h"
#include "platform/profile/PrivateProfile.h"
#include "storage/cardwriter/UiServices.h"
#include "viewer/app/CDADADAApp.h"
#include "viewer/main/CDADADADlg.h"
#include "viewer/settings/FolderChooser.h"

namespace viewer {
namespace {

constexpr uint32_t kTextSelectOutputFolder = 255;

}  // namespace

void CDADADADlg::LoadSettings() {
  LoadMainSettings(m_state.m_settings, SettingsDefaults{m_p_ui_set->mapForcedOn == 1, m_p_ui_set->m_bGsensorDef == 1});
  m_nShowInfo = m_state.m_settings.showInfo;
}

std::string CDADADADlg::SelectCsvFolder() {
  const std::string ini = GetIniPath();
  m_strCsvFolder = platform::GetPrivateProfileString(kSectionFolderPath, kKeyCsvPath, GetCurrentDir(), ini);
  std::optional<std::string> chosen = ChooseFolder(this, GetLangString(kTextSelectOutputFolder), m_strCsvFolder);
  if (!chosen) return {};
  std::string folder = WithTrailingSeparator(*chosen);
  m_strCsvFolder = folder;
  platform::WritePrivateProfileString(kSectionFolderPath, kKeyCsvPath, folder, ini);
  MakeSettingsFileHidden(ini);
  return folder;
}

}  // namespace viewer
