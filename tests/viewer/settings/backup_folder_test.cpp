// The backup-folder choice as the settings keep it, without any window: the chooser's answer returned
// (a cancel told from a confirmed empty path), stored and read into the settings, and the folder check
// that asks for a folder once when the stored one is gone.
#include "viewer/settings/BackupFolder.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "controls/dialog/MessageBox.h"
#include "controls/message/WindowMessages.h"
#include "fixtures/TempDir.h"
#include "platform/ProgramFile.h"
#include "platform/profile/PrivateProfile.h"
#include "storage/cardwriter/UiServices.h"
#include "viewer/app/CDADADAApp.h"
#include "viewer/settings/FolderChooser.h"

using namespace viewer;

namespace {

constexpr uint32_t kTextSelectDefaultFolder = 326;
constexpr uint32_t kTextNoDefaultFolder = 327;

// The settings file beside "the program" in a folder of the test's own; the chooser answers from a
// list, and message boxes are recorded.
class BackupFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallUiServices();
    theApp.SetUiLanguage(platform::kLangEnglish);
    program = dir.File("KRBViewer");
    std::ofstream(program).put('\n');
    platform::SetProgramFileOverride(program);
    SetChooser([this](const ChooserRequest& request) -> std::optional<std::string> {
      ++chooserRuns;
      EXPECT_TRUE(request.folder);
      if (answers.empty()) return std::nullopt;
      std::optional<std::string> answer = answers.front();
      answers.pop_front();
      return answer;
    });
    controls::SetMessageBoxPresenter([this](const controls::MessageBoxRequest& request) {
      boxes.push_back(request.text);
      return controls::IDOK;
    });
    existing = dir.File("saved");
    std::filesystem::create_directories(existing);
  }
  void TearDown() override {
    SetChooser({});
    controls::SetMessageBoxPresenter(nullptr);
    SetLangStringProvider(nullptr);
    SetInformationMessageProvider(nullptr);
    platform::SetProgramFileOverride(std::nullopt);
  }
  std::string Stored() const { return platform::GetPrivateProfileString(kSectionFolderPath, kKeyPath, "<none>", GetIniPath()); }

  fixtures::TempDir dir;
  std::string program, existing;
  std::deque<std::optional<std::string>> answers;
  int chooserRuns = 0;
  std::vector<std::string> boxes;
  MainSettings settings;
};

}  // namespace

TEST_F(BackupFolderTest, TheChoiceIsReturnedStoredAndReadIntoTheSettings) {
  settings.folder = "/before/";
  answers = {std::nullopt};
  EXPECT_EQ(SelectBackupFolder(nullptr, settings), std::nullopt) << "cancelled";
  EXPECT_EQ(Stored(), "<none>");
  EXPECT_EQ(settings.folder, "/before/");

  answers = {existing};
  EXPECT_EQ(SelectBackupFolder(nullptr, settings), existing + "/");
  EXPECT_EQ(Stored(), existing + "/");
  EXPECT_EQ(settings.folder, existing + "/");
  EXPECT_TRUE(boxes.empty());
}

// OK on an empty path is a choice, not a cancel: it is returned as such, and the folder check that
// follows it asks again (here the second chooser is cancelled, so there is still no folder).
TEST_F(BackupFolderTest, AnEmptyPathConfirmedIsAChoiceAndAsksAgain) {
  settings.folder = "/before/";
  answers = {std::string(), std::nullopt};
  const std::optional<std::string> chosen = SelectBackupFolder(nullptr, settings);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, "");
  EXPECT_EQ(Stored(), "");
  EXPECT_EQ(chooserRuns, 2);
  EXPECT_EQ(boxes, (std::vector<std::string>{GetLangString(kTextSelectDefaultFolder), GetLangString(kTextNoDefaultFolder)}));
  EXPECT_EQ(settings.folder, "/before/") << "no usable folder was read";
}

TEST_F(BackupFolderTest, AMissingFolderMakesThePersonChooseOnce) {
  platform::WritePrivateProfileString(kSectionFolderPath, kKeyPath, dir.File("gone/"), GetIniPath());
  answers = {existing};
  EXPECT_TRUE(Get_FolderPath(settings));
  EXPECT_EQ(boxes, std::vector<std::string>{GetLangString(kTextSelectDefaultFolder)});
  EXPECT_EQ(chooserRuns, 1);
  EXPECT_EQ(settings.folder, existing + "/");

  // a chosen folder that is gone by the time it is read: asked once, then told there is none
  platform::WritePrivateProfileString(kSectionFolderPath, kKeyPath, dir.File("gone/"), GetIniPath());
  boxes.clear();
  chooserRuns = 0;
  answers = {dir.File("also-gone")};
  EXPECT_FALSE(Get_FolderPath(settings));
  EXPECT_EQ(chooserRuns, 1);
  EXPECT_EQ(boxes, (std::vector<std::string>{GetLangString(kTextSelectDefaultFolder), GetLangString(kTextNoDefaultFolder)}));
}
