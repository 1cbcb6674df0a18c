// Default_Folder.ini: the program's few persistent settings (UI language, the map and acceleration
// switches, the map page, the GPS information, the folders of saved recordings and of the CSV
// export). Every reader and writer names the file by its full path and reads it anew; nothing keeps it
// open or caches it.
#pragma once

#include <string>

#include "platform/LangId.h"

namespace viewer {

constexpr const char* kSettingsFileName = "Default_Folder.ini";

constexpr const char* kSectionSystem = "System";
constexpr const char* kKeyLanguageId = "LanguageID";
constexpr const char* kSectionGoogleMap = "GoogleMap";
constexpr const char* kKeyEnable = "Enable";
constexpr const char* kKeySelect = "Select";
constexpr const char* kKeyShowInfo = "ShowInfo";
constexpr const char* kSectionGSensor = "GSensor";
constexpr const char* kSectionFolderPath = "FolderPath";
constexpr const char* kKeyPath = "Path";
constexpr const char* kKeyCsvPath = "CsvPath";

// The language id text that means "the user's default language".
constexpr const char* kLanguageIdDefault = "NULL";
// The show-info state once the GPS information is shown.
constexpr int kShowInfoOn = 5;

// The file's full path (where the program keeps its settings file).
std::string GetIniPath();

// [System] LanguageID: "NULL" exactly is the user's default language, anything else its leading digits
// (0 without any). Stored as the UI language and returned.
platform::LANGID LoadLanguageID(const std::string& iniPath = GetIniPath());

void SaveMapEnable(bool on, const std::string& iniPath = GetIniPath());
void SaveGSensorEnable(bool on, const std::string& iniPath = GetIniPath());

// A folder as the folder choosers store it: with a trailing '/', unless it is empty.
std::string WithTrailingSeparator(std::string folder);

// True when path names an existing directory.
bool IsExistingFolder(const std::string& path);

// Gives the settings file the hidden attribute where its file system has one.
void MakeSettingsFileHidden(const std::string& iniPath = GetIniPath());

// What the main window keeps of the file at start-up.
struct MainSettings {
  bool mapEnabled = true;
  int mapChoice = 0;     // 0 the first map page, 1 the second
  int showInfo = 0;      // non-zero: the GPS information is shown
  bool gsensorEnabled = true;
  std::string folder;    // saved recordings and exports
};

// The switches' defaults of the build's UI record, used when a switch's key is present and empty.
struct SettingsDefaults {
  bool mapForcedOn = false;
  bool gsensorDefault = true;
};

// Reads the map, acceleration and folder settings; writes back a switch whose value was not "1"
// (decided as the Part's rules say) and empties a folder that no longer exists.
void LoadMainSettings(MainSettings& settings, const SettingsDefaults& defaults,
                      const std::string& iniPath = GetIniPath());

}  // namespace viewer
