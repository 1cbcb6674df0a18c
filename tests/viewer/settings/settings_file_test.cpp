/*
 * Loads the main settings and the interface language from a settings file in a temporary folder,
 * then checks both the values in memory and the text left in the file. Loading can also write: a
 * switch that is empty or not understood is settled and stored. The second test keeps one file and
 * one settings object throughout, so each load starts from what the steps before it left.
 */
#include "viewer/settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/TempDir.h"
#include "platform/profile/PrivateProfile.h"
#include "viewer/app/CDADADAApp.h"

using namespace viewer;

namespace {

// The fallback text tells an absent key from one that is present but empty, which reads as "".
std::string Read(const std::string& ini, const char* section, const char* key) {
  return platform::GetPrivateProfileString(section, key, "<missing>", ini);
}

}  // namespace

TEST(SettingsFile, NoFileReadsAsDefaultsAndWritesNothing) {
  fixtures::TempDir dir;
  const std::string ini = dir.File(kSettingsFileName);
  MainSettings s;
  // Starts away from 0, so the check below proves that loading resets the choice when the file is
  // absent.
  s.mapChoice = 1;
  LoadMainSettings(s, SettingsDefaults{}, ini);
  EXPECT_TRUE(s.mapEnabled);
  EXPECT_TRUE(s.gsensorEnabled);
  EXPECT_EQ(s.mapChoice, 0);
  EXPECT_EQ(s.showInfo, 0);
  EXPECT_EQ(s.folder, GetCurrentDir());
  EXPECT_FALSE(std::filesystem::exists(ini));
  EXPECT_EQ(LoadLanguageID(ini), platform::GetUserDefaultLangID());
}

TEST(SettingsFile, SwitchesFolderAndLanguageRoundTrip) {
  fixtures::TempDir dir;
  const std::string ini = dir.File(kSettingsFileName);
  auto write = [&](const char* section, const char* key, const char* value) {
    platform::WritePrivateProfileString(section, key, value, ini);
  };
  write(kSectionGoogleMap, kKeyEnable, "");        // present and empty: the build decides, written back
  write(kSectionGSensor, kKeyEnable, "yes");       // not "1": off, "0" written back
  write(kSectionGoogleMap, kKeySelect, "1");
  write(kSectionGoogleMap, kKeyShowInfo, "1");
  write(kSectionFolderPath, kKeyPath, (dir.Path() / "gone/").c_str());
  MainSettings s;
  // Both defaults are on, so the G-sensor switch can only come out off because of its "yes".
  LoadMainSettings(s, SettingsDefaults{true, true}, ini);
  EXPECT_TRUE(s.mapEnabled);
  EXPECT_EQ(Read(ini, kSectionGoogleMap, kKeyEnable), "1");
  EXPECT_FALSE(s.gsensorEnabled);
  EXPECT_EQ(Read(ini, kSectionGSensor, kKeyEnable), "0");
  EXPECT_EQ(s.mapChoice, 1);
  EXPECT_EQ(s.showInfo, 1);
  EXPECT_EQ(s.folder, "");  // the folder no longer exists: emptied, in the file too
  EXPECT_EQ(Read(ini, kSectionFolderPath, kKeyPath), "");

  write(kSectionGoogleMap, kKeyEnable, "");
  LoadMainSettings(s, SettingsDefaults{false, true}, ini);
  EXPECT_FALSE(s.mapEnabled);
  EXPECT_EQ(Read(ini, kSectionGoogleMap, kKeyEnable), "0");
  SaveMapEnable(true, ini);
  SaveGSensorEnable(true, ini);
  // The 1 expected below is left in the settings object by the earlier loads.
  write(kSectionGoogleMap, kKeySelect, "7");  // neither page: the choice stays
  LoadMainSettings(s, SettingsDefaults{}, ini);
  EXPECT_TRUE(s.mapEnabled && s.gsensorEnabled);
  EXPECT_EQ(s.mapChoice, 1);

  // LoadLanguageID also changes the application's language, which outlives this test, so it is put
  // back afterwards.
  const platform::LANGID before = theApp.GetUiLanguage();
  // Leading digits count, so "1033x" gives 1033 and "abc" 0; only upper-case "NULL" means the
  // user's default.
  struct { const char* text; platform::LANGID id; } languages[] = {{"1041", 1041}, {"null", 0}, {"NULL", platform::GetUserDefaultLangID()},
                                                        {"abc", 0}, {"1033x", 1033}};
  for (auto& l : languages) {
    write(kSectionSystem, kKeyLanguageId, l.text);
    EXPECT_EQ(LoadLanguageID(ini), l.id) << l.text;
    EXPECT_EQ(theApp.GetUiLanguage(), l.id) << l.text;
  }
  theApp.SetUiLanguage(before);
  EXPECT_EQ(WithTrailingSeparator("/a/b"), "/a/b/");
  EXPECT_EQ(WithTrailingSeparator("/a/b/"), "/a/b/");
  EXPECT_EQ(WithTrailingSeparator(""), "");
}
