/*
 * Each call goes to the profile file by its path, so the only thing kept in memory is the UI
 * language, which LoadLanguageID hands to theApp. The map and acceleration switches share one load
 * rule and one save routine, so both are stored as "1" or "0". Loading can also write: a switch
 * that does not read as "1" and a folder that stat cannot find are put back into the file at once.
 */
#include "viewer/settings/SettingsFile.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>

#include "platform/profile/FileAttributes.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/ProfileLocation.h"
#include "viewer/app/CDADADAApp.h"

namespace viewer {
namespace {

constexpr const char* kOn = "1";
constexpr const char* kOff = "0";

void SaveSwitch(const char* section, bool on, const std::string& iniPath) {
  platform::WritePrivateProfileString(section, kKeyEnable, on ? kOn : kOff, iniPath);
}

// The rule of both switches: "1" is on; an empty value (the key present, no text) takes the build's
// default and writes it back; anything else is off and writes "0" back.
bool LoadSwitch(const char* section, bool buildDefault, const std::string& iniPath) {
  // A missing key reads as "1" here and returns on the next line without a write, so buildDefault
  // counts only for a key that is present without text.
  std::string value = platform::GetPrivateProfileString(section, kKeyEnable, kOn, iniPath);
  if (value == kOn) return true;
  bool on = value.empty() && buildDefault;
  SaveSwitch(section, on, iniPath);
  return on;
}

}  // namespace

std::string GetIniPath() { return platform::ProfilePath(kSettingsFileName); }

platform::LANGID LoadLanguageID(const std::string& iniPath) {
  std::string text = platform::GetPrivateProfileString(kSectionSystem, kKeyLanguageId, kLanguageIdDefault, iniPath);
  platform::LANGID id = 0;
  if (text == kLanguageIdDefault) {
    id = platform::GetUserDefaultLangID();
  } else {
    unsigned long value = 0;
    for (char c : text) {
      // isdigit is undefined for a negative char, hence the cast. "12x" gives 12, and text that
      // starts with no digit gives 0.
      if (!std::isdigit(static_cast<unsigned char>(c))) break;
      value = value * 10 + unsigned(c - '0');
      // Stopping once past 16 bits keeps value below 655360, so a long row of digits cannot
      // overflow it.
      if (value > 0xFFFF) break;
    }
    id = static_cast<platform::LANGID>(value);
  }
  theApp.SetUiLanguage(id);
  return id;
}

void SaveMapEnable(bool on, const std::string& iniPath) { SaveSwitch(kSectionGoogleMap, on, iniPath); }
void SaveGSensorEnable(bool on, const std::string& iniPath) { SaveSwitch(kSectionGSensor, on, iniPath); }

std::string WithTrailingSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool IsExistingFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void MakeSettingsFileHidden(const std::string& iniPath) { platform::SetHiddenAttribute(iniPath); }

void LoadMainSettings(MainSettings& settings, const SettingsDefaults& defaults, const std::string& iniPath) {
  std::string select = platform::GetPrivateProfileString(kSectionGoogleMap, kKeySelect, "0", iniPath);
  settings.showInfo = platform::GetPrivateProfileInt(kSectionGoogleMap, kKeyShowInfo, 0, iniPath);
  settings.mapEnabled = LoadSwitch(kSectionGoogleMap, defaults.mapForcedOn, iniPath);
  // Any other text, such as "2", leaves mapChoice as the caller passed it in.
  if (select == "0") settings.mapChoice = 0;
  else if (select == "1") settings.mapChoice = 1;
  settings.gsensorEnabled = LoadSwitch(kSectionGSensor, defaults.gsensorDefault, iniPath);

  settings.folder = platform::GetPrivateProfileString(kSectionFolderPath, kKeyPath, GetCurrentDir(), iniPath);
  struct stat st {};
  // stat also succeeds for a plain file, so only a path that cannot be found or reached is
  // emptied, here and in the file.
  if (::stat(settings.folder.c_str(), &st) != 0) {
    settings.folder.clear();
    platform::WritePrivateProfileString(kSectionFolderPath, kKeyPath, "", iniPath);
  }
}

}  // namespace viewer
