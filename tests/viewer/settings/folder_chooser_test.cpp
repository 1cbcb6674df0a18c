// The folder choosers whose answer goes into the settings file: a folder whose name holds a line
// break is refused with a message, and nothing of its name reaches the file.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/profile/PrivateProfile.h"
#include "storage/cardwriter/UiServices.h"
#include "viewer/jobs/JobSession.h"
#include "viewer/settings/BackupFolder.h"
#include "viewer/settings/SettingsFile.h"

using namespace viewer;
using jobstest::JobSession;

TEST(FolderChooser, AFolderNamedWithALineBreakIsRefusedAndWritesNoSettings) {
  JobSession s;
  CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {1}));
  const std::string refusal = GetLangString(480);
  ASSERT_FALSE(refusal.empty());
  const std::string ini = GetIniPath();
  for (const char* injected : {"\n[Update]\nServer=http://elsewhere.example", "\r\n[GoogleMap]\r\nTileUrl=http://x/",
                               "\rCsvPath=/tmp"}) {
    SCOPED_TRACE(injected);
    const std::string folder = s.dir.File(std::string("rec") + injected);
    std::filesystem::create_directories(folder);
    const std::string before = platform::GetPrivateProfileString(kSectionFolderPath, kKeyPath, "", ini);
    s.boxes.clear();

    s.csvAnswer = folder;
    EXPECT_EQ(w.SelectCsvFolder(), "");
    s.backupAnswer = folder;
    EXPECT_FALSE(SelectBackupFolder(nullptr, w.State().m_settings)) << "refused as a cancel";
    EXPECT_EQ(s.boxes, (std::vector<std::string>{refusal, refusal}));

    EXPECT_EQ(platform::GetPrivateProfileString("Update", "Server", "<none>", ini), "<none>");
    EXPECT_EQ(platform::GetPrivateProfileString("GoogleMap", "TileUrl", "<none>", ini), "<none>");
    EXPECT_EQ(platform::GetPrivateProfileString(kSectionFolderPath, kKeyPath, "", ini), before);
    EXPECT_EQ(platform::GetPrivateProfileString(kSectionFolderPath, kKeyCsvPath, "<none>", ini), "<none>");
  }
  // an ordinary folder is still taken
  s.boxes.clear();
  s.csvAnswer = s.csvFolder;
  EXPECT_EQ(w.SelectCsvFolder(), s.csvFolder);
  EXPECT_TRUE(s.boxes.empty());
}
