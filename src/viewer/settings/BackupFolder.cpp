/*
 * Keeps the backup folder in the settings file and copies it into the settings once it is known to
 * exist. Choosing and reading call each other: a choice is stored and then read back, and a read
 * that finds no such folder opens the chooser. The insideChooser flag ends that circle after one
 * round and leaves the final message to the outer call.
 */
#include "viewer/settings/BackupFolder.h"

#include <sys/stat.h>

#include "controls/dialog/MessageBox.h"
#include "platform/Trace.h"
#include "platform/profile/PrivateProfile.h"
#include "storage/cardwriter/UiServices.h"
#include "viewer/app/CDADADAApp.h"
#include "viewer/lang/TextIds.h"
#include "viewer/settings/FolderChooser.h"

namespace viewer {
namespace {

constexpr uint32_t kTextSelectDefaultFolder = 326;
constexpr uint32_t kTextNoDefaultFolder = 327;

// Any failure of stat counts as missing, and a directory of that name counts as existing.
bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Without a stored path the current directory is the answer.
std::string StoredFolder(const std::string& ini) {
  return platform::GetPrivateProfileString(kSectionFolderPath, kKeyPath, GetCurrentDir(), ini);
}

bool ReadBackupFolder(MainSettings& settings, bool insideChooser);

// insideChooser: the chooser was opened by the folder check itself, whose read-back must not ask a
// second time, so that a folder vanishing meanwhile cannot make the two call each other for ever.
std::optional<std::string> ChooseAndStore(QWidget* owner, MainSettings& settings, bool insideChooser) {
  const std::string ini = GetIniPath();
  std::optional<std::string> chosen = ChooseFolder(owner, GetLangString(text::kSelectBackupFolder), StoredFolder(ini));
  if (!chosen) return std::nullopt;
  std::string folder = WithTrailingSeparator(*chosen);
  platform::WritePrivateProfileString(kSectionFolderPath, kKeyPath, folder, ini);
  MakeSettingsFileHidden(ini);
  // The result is not passed on: the caller gets the chosen folder even when the read-back fails.
  ReadBackupFolder(settings, insideChooser);
  return folder;
}

bool ReadBackupFolder(MainSettings& settings, bool insideChooser) {
  const std::string ini = GetIniPath();
  std::string folder = StoredFolder(ini);
  if (!IsExistingFolder(folder) && !insideChooser) {
    AfxMessageBox(GetLangString(kTextSelectDefaultFolder), controls::MB_ICONINFORMATION);
    ChooseAndStore(nullptr, settings, true);
    // After a cancel this is still the old folder, so the check below fails and the final message
    // follows.
    folder = StoredFolder(ini);
  }
  if (!folder.empty() && IsExistingFolder(folder)) {
    // With no settings file yet, this write creates it. If that fails, settings.folder keeps its
    // former value.
    if (!FileExists(ini) && !platform::WritePrivateProfileString(kSectionFolderPath, kKeyPath, folder, ini)) {
      AfxMessageBox(GetLangString(text::kCardLocked), controls::MB_ICONWARNING);
      KRB_TRACE("Get_FolderPath() failure GetFileAttributes(APPath) == -1");
      return false;
    }
    platform::WritePrivateProfileString(kSectionFolderPath, kKeyPath, folder, ini);
    settings.folder = folder;
    return true;
  }
  if (insideChooser) return false;
  AfxMessageBox(GetLangString(kTextNoDefaultFolder), controls::MB_ICONWARNING);
  return false;
}

}  // namespace

std::optional<std::string> SelectBackupFolder(QWidget* owner, MainSettings& settings) {
  return ChooseAndStore(owner, settings, false);
}

bool Get_FolderPath(MainSettings& settings) { return ReadBackupFolder(settings, false); }

}  // namespace viewer
