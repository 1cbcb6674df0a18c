// The tool box's settings-sector commands on a formatted card (device settings, time zone, password),
// the card checks, and the crash-level thresholds kept in the shared viewer state.
#include <gtest/gtest.h>

#include <QSlider>
#include <QTimer>

#include "controls/list/CBtnListCtrl.h"
#include "engine/jobs/CardChanges.h"
#include "platform/TimeZone.h"
#include "toolbox/ToolBoxRig.h"

using namespace toolboxtest;
using enum toolbox::CFormatDlgIds::ControlId;

namespace {

// A formatted card; the settings sector's address from the image's own bytes.
class CardSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.cards.Cards({4 * kGiB + 256 * kMiB});
    const std::vector<uint8_t> pcArea = CDiskSystem::MakePcAreaTemplate();
    int error = 0;
    ASSERT_TRUE(PZ_FormatCard(rig.Controller(), "D:\\", pcArea.data(), uint32_t(pcArea.size()), nullptr, nullptr, &error));
    settings = fixtures::ReadCardLayout(rig.cards.Image()).SettingsAddr();
  }
  std::vector<uint8_t> Sector() const { return fixtures::ReadAt(rig.cards.Image(), settings, 512); }
  std::string Snapshot() const {
    const std::string before = rig.cards.Dir().File("before.img");
    fixtures::CopyCardImage(rig.cards.Image(), before);
    return before;
  }

  platform::ScopedTimeZone tokyo{"Asia/Tokyo"};
  ToolBoxRig rig;
  uint64_t settings = 0;
};

}  // namespace

TEST_F(CardSettings, DeviceSettingsWriteTheirBytesAndKeepThePasswordAndTimeZone) {
  ASSERT_EQ(PZ_ChangePassword(rig.Controller(), "D:\\", "", "secret"), 0);
  const std::vector<uint8_t> before = Sector();
  ASSERT_EQ(before[40], 'U');
  ASSERT_EQ(before[41], 9);
  auto box = rig.Open();
  Choose(box.get(), IDC_TV_OUT_BOX, 1);  // PAL
  Choose(box.get(), IDC_RESOLUTION_BOX, 1);  // VGA
  Choose(box.get(), IDC_FRAME_RATE_BOX, 1);  // 15
  Choose(box.get(), IDC_MIC_BOX, 1);  // Off
  const int levels[] = {20, 1, 7};
  for (int axis = 0; axis < 3; ++axis) ItemOf<QSlider>(box.get(), IDC_LEVEL_X + axis)->setValue(levels[axis]);
  EXPECT_EQ(ItemOf<QLineEdit>(box.get(), IDC_LEVEL_X_VALUE)->text(), "20") << "the slider's value echoes in its edit";
  EXPECT_EQ(ItemOf<QLineEdit>(box.get(), IDC_LEVEL_Z_VALUE)->text(), "7");
  Click(box.get(), IDC_SET_DEVICE);
  EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(309)});
  std::vector<uint8_t> expected = before;
  std::fill(expected.begin() + 32, expected.begin() + 39, 0);
  expected[39] = 1;
  expected[42] = 0;
  expected[43] = 0;
  expected[44] = 1;
  expected[45] = 20;
  expected[46] = 1;
  expected[47] = 7;
  expected[48] = 0x55;
  EXPECT_EQ(Sector(), expected);
  // a card that is not there: message 314 with the drive's letter
  rig.cards.Cards({});
  Click(box.get(), IDC_SET_DEVICE);
  std::string missing = rig.S(314);
  missing.replace(missing.find("%c"), 2, "D");
  EXPECT_EQ(rig.Texts().back(), missing);
}

TEST_F(CardSettings, TheTimeZoneIsWrittenOnlyWhenItChanges) {
  auto box = rig.Open();
  Choose(box.get(), IDC_TIME_ZONE_BOX, 7);  // (GMT-5) Eastern Standard Time
  Click(box.get(), IDC_SET_TIME_ZONE);
  EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(309)});
  EXPECT_EQ(Sector()[40], 'U');
  EXPECT_EQ(Sector()[41], 0xFB);
  const std::string before = Snapshot();
  Click(box.get(), IDC_SET_TIME_ZONE);
  EXPECT_EQ(rig.Texts().back(), rig.S(309));
  EXPECT_TRUE(fixtures::ChangedSectors(before, rig.cards.Image()).empty()) << "the zone that is stored writes nothing";
}

TEST_F(CardSettings, PasswordCommandCases) {
  auto box = rig.Open();
  ASSERT_TRUE(box->m_bPasswordAccepted);
  // accepted at start, the old password empty, new and confirm filled but different: no 317, the
  // source closed, then 319
  SetText(box.get(), IDC_NEW_PASSWORD, "abc");
  SetText(box.get(), IDC_CONFIRM_PASSWORD, "abd");
  Click(box.get(), IDC_SET_PASSWORD);
  EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(319)});
  EXPECT_EQ(rig.host.sourceCloses, 1) << "the main window's source was closed";
  EXPECT_TRUE(rig.host.closedWhileBusy) << "the main window is busy while its source closes";
  EXPECT_FALSE(rig.state.m_bBusy);
  // the new one empty while the card was accepted: 317, nothing else happens
  rig.boxes.clear();
  SetText(box.get(), IDC_NEW_PASSWORD, "");
  Click(box.get(), IDC_SET_PASSWORD);
  EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(317)});
  // a number sign is no password character: the main window says so and both new edits empty
  rig.boxes.clear();
  SetText(box.get(), IDC_NEW_PASSWORD, "ab#c");
  SetText(box.get(), IDC_CONFIRM_PASSWORD, "ab#c");
  Click(box.get(), IDC_SET_PASSWORD);
  EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(185)});
  EXPECT_EQ(ItemOf<QLineEdit>(box.get(), IDC_NEW_PASSWORD)->text(), "");
  EXPECT_EQ(ItemOf<QLineEdit>(box.get(), IDC_CONFIRM_PASSWORD)->text(), "");
  EXPECT_EQ(PZ_CheckPassword(rig.Controller(), "D:\\", "zzz"), 0) << "nothing was written";
  // a password set, then a wrong old one, then none while one is set
  ASSERT_EQ(PZ_ChangePassword(rig.Controller(), "D:\\", "", "old1"), 0);
  for (const auto& [old, message] : {std::pair<const char*, uint32_t>{"nope", 320}, {"", 318}}) {
    rig.boxes.clear();
    box->m_bPasswordAccepted = false;
    SetText(box.get(), IDC_OLD_PASSWORD, old);
    SetText(box.get(), IDC_NEW_PASSWORD, "new1");
    SetText(box.get(), IDC_CONFIRM_PASSWORD, "new1");
    Click(box.get(), IDC_SET_PASSWORD);
    EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(message)}) << old;
    if (message == 320) {
      for (int id : {IDC_OLD_PASSWORD, IDC_NEW_PASSWORD, IDC_CONFIRM_PASSWORD})
        EXPECT_EQ(ItemOf<QLineEdit>(box.get(), id)->text(), "") << id;
    }
  }
  // the right old password and both new ones empty clear it; the tool box closes and the main window
  // opens its source again
  rig.boxes.clear();
  SetText(box.get(), IDC_OLD_PASSWORD, "old1");
  SetText(box.get(), IDC_NEW_PASSWORD, "");
  SetText(box.get(), IDC_CONFIRM_PASSWORD, "");
  Click(box.get(), IDC_SET_PASSWORD);
  EXPECT_EQ(rig.Texts().front(), rig.S(316));
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(rig.host.sourceOpens, 1);
  const std::vector<uint8_t> sector = Sector();
  EXPECT_EQ(std::vector<uint8_t>(sector.begin(), sector.begin() + 32), std::vector<uint8_t>(32, 0));
}

// The three checks over the program's first controller: the strict one opens a card, the lenient one
// also passes a card it cannot reach, and the one with messages names what went wrong.
TEST_F(CardSettings, TheCardChecksOverTheControllerNameWhatWentWrong) {
  ASSERT_EQ(PZ_ChangePassword(rig.Controller(), "D:\\", "", "pw"), 0);
  struct Case {
    const char* drive;
    const char* password;
    bool strict, lenient;
  };
  const Case cases[] = {
      {"D:\\", "pw", true, true},
      {"D:\\", "other", false, false},
      {"D:\\", "", false, false},
      {"Q:\\", "pw", false, true},  // no such drive: the card cannot be reached (-1)
  };
  for (const Case& c : cases) {
    EXPECT_EQ(viewer::CheckCardPassword(rig.Controller(), c.drive, c.password), c.strict) << c.drive << c.password;
    EXPECT_EQ(viewer::CheckCardPasswordLenient(rig.Controller(), c.drive, c.password), c.lenient)
        << c.drive << c.password;
  }
  EXPECT_TRUE(rig.boxes.empty()) << "the plain checks show nothing";
  EXPECT_TRUE(viewer::CheckCardPasswordMsg(rig.Controller(), "D:\\", "pw"));
  EXPECT_FALSE(viewer::CheckCardPasswordMsg(rig.Controller(), "D:\\", "other"));
  EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(321)});
  rig.boxes.clear();
  EXPECT_FALSE(viewer::CheckCardPasswordMsg(rig.Controller(), "Q:\\", ""));
  EXPECT_EQ(rig.Texts(), std::vector<std::string>{viewer::MakeSureDiskText("Q:\\")});
  rig.cards.Cards({2 * kGiB});
  rig.boxes.clear();
  EXPECT_FALSE(viewer::CheckCardPasswordMsg(rig.Controller(), "D:\\", ""));
  EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(332)});
}

TEST(CrashLevels, ApplyStoresValidThresholdsUntilTheFirstInvalidOne) {
  ToolBoxRig rig;
  auto box = rig.Open();
  controls::CBtnListCtrl* list = box->CrashLevelList();
  ASSERT_EQ(list->GetRowCount(), 6);
  EXPECT_EQ(list->GetEditText(0), "0.60") << "the main window's thresholds, as \"%.2f\"";
  EXPECT_EQ(list->RowEdit(5), nullptr) << "no threshold for the user lock point";
  list->SetEditText(0, "0.5");
  list->SetEditText(1, "2.0");
  list->SetEditText(2, "2.01");
  list->SetCheck(0, 0);
  Click(box.get(), IDC_CRASH_LEVEL_APPLY);
  EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(189)});
  EXPECT_EQ(rig.boxes[0].type & controls::MB_ICONMASK, controls::MB_ICONERROR);
  EXPECT_DOUBLE_EQ(rig.state.m_CrashLevel[0], 0.5);
  EXPECT_DOUBLE_EQ(rig.state.m_CrashLevel[1], 2.0);
  EXPECT_DOUBLE_EQ(rig.state.m_CrashLevel[2], 0.6);
  EXPECT_EQ(rig.state.m_CrashMarkEnable[0], 0);
  EXPECT_EQ(list->GetEditText(2), "0.60") << "the stored value comes back";
  // nothing at or below 0 is a threshold, nor a text that is no number
  for (const char* bad : {"0", "-0.5", "abc", ""}) {
    rig.boxes.clear();
    list->SetEditText(2, "1.0");
    list->SetEditText(3, bad);
    Click(box.get(), IDC_CRASH_LEVEL_APPLY);
    EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(189)}) << bad;
    EXPECT_DOUBLE_EQ(rig.state.m_CrashLevel[3], 0.6) << bad;
  }
  // all valid: row 5's box is stored, its threshold becomes 0, kind 6 is left alone
  rig.boxes.clear();
  list->SetEditText(3, "1.5");
  list->SetCheck(5, 0);
  rig.state.m_ShowLockPoint = 0;
  Click(box.get(), IDC_CRASH_LEVEL_APPLY);
  EXPECT_TRUE(rig.boxes.empty());
  EXPECT_DOUBLE_EQ(rig.state.m_CrashLevel[3], 1.5);
  EXPECT_EQ(rig.state.m_CrashMarkEnable[5], 0);
  EXPECT_DOUBLE_EQ(rig.state.m_CrashLevel[5], 0.0);
  EXPECT_EQ(rig.state.m_CrashMarkEnable[6], 1);
  EXPECT_DOUBLE_EQ(rig.state.m_CrashLevel[6], 0.6);
  EXPECT_EQ(rig.state.m_ShowLockPoint, 1);
  // the automatic level switches the threshold edits
  ItemOf<QAbstractButton>(box.get(), IDC_CRASH_LEVEL_AUTO)->setChecked(true);
  Click(box.get(), IDC_CRASH_LEVEL_AUTO);
  EXPECT_TRUE(list->RowEdit(0)->isEnabled()) << "clicked off again";
  Click(box.get(), IDC_CRASH_LEVEL_AUTO);
  EXPECT_FALSE(list->RowEdit(0)->isEnabled());
  EXPECT_FALSE(ItemOf(box.get(), IDC_CRASH_LEVEL_VALUE)->isEnabled());
}
