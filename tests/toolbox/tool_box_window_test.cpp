// The tool box's window: what the standard layout shows, its texts in every language, the drive box,
// the saved-password check, the password edits' keys, closing and the crash-mark boxes.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include "controls/list/CBtnListCtrl.h"
#include "controls/list/CColorListCtrl.h"
#include "controls/skin/CVxSkinButton.h"

#include "toolbox/ToolBoxRig.h"
#include "viewer/lang/StringTables.h"

using namespace toolboxtest;
using toolbox::CFormatDlg;

namespace {

constexpr int kShown[] = {1037, 1149, 1049, 1171, 1029, 1103, 1040, 1045, 1046, 1047, 1024, 1025,
                          1033, 1000, 1141, 1162, 1163, 1164, 1165, 1170, 1121};

QString TextOf(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  return {};
}

}  // namespace

TEST(ToolBoxWindow, TheStandardLayoutShowsFourBoxesInAWindowEightHundredPixelsWide) {
  ToolBoxRig rig;
  rig.cards.Cards({4 * kGiB});
  rig.main.setGeometry(100, 50, 936, 752);
  auto box = rig.Open();
  EXPECT_EQ(box->width(), 800);
  EXPECT_EQ(box->windowTitle(), "Setting");
  const QRect main = rig.main.frameGeometry();
  EXPECT_NEAR(box->frameGeometry().center().x(), main.center().x(), 2);
  const QRect client = box->rect();
  for (QWidget* child : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const int id = controls::GetDlgCtrlID(child);
    const bool listed = std::find(std::begin(kShown), std::end(kShown), id) != std::end(kShown);
    const bool seen = !child->isHidden() && client.intersects(child->geometry());
    EXPECT_EQ(seen, listed) << id;
  }
  EXPECT_TRUE(ItemOf(box.get(), 1061)->isHidden()) << "the progress bar waits for a worker";
  EXPECT_TRUE(ItemOf<QLabel>(box.get(), 1121)->text().startsWith("version 1.1.0\n"));
  EXPECT_EQ(TextOf(ItemOf(box.get(), 1029)), "Format SD Card");
  EXPECT_EQ(TextOf(ItemOf(box.get(), 1037)), "SD Card Settings");
  EXPECT_EQ(ItemOf<QComboBox>(box.get(), 1117)->currentText(), "(GMT+8) China Coast Time");
  EXPECT_EQ(ItemOf<QComboBox>(box.get(), 1117)->itemText(7), "(GMT-5) Eastern Standard Time ");
  EXPECT_EQ(box->m_LangList.size(), 2u);
  guitest::SaveScreenshot(guitest::Grab(box.get()), "toolbox");
}

TEST(ToolBoxWindow, EveryTextIsThereInEachLanguageAndFollowsTheChosenOne) {
  const uint32_t ids[] = {114, 212, 433, 435, 434, 436, 437, 438, 439, 440, 441, 442, 443, 444, 445, 129, 201,
                          446, 447, 448, 449, 450, 451, 452, 125, 171, 124, 127, 32792, 131, 115, 117, 122,
                          144, 155, 160, 159, 178, 179, 180, 227, 228, 229, 226, 225, 216, 118, 205, 204,
                          209, 210, 211, 190, 164, 165, 167, 166, 177, 207, 208, 221, 206, 220, 189, 147,
                          218, 219, 304, 308, 325, 306, 332, 328, 323, 324, 314, 311, 334, 313, 312, 315,
                          301, 184, 309, 317, 319, 185, 316, 320, 318, 357, 321, 132, 133, 460};
  const viewer::StringTables& tables = viewer::StringTables::Program();
  const std::vector<viewer::LANGID> languages = tables.Languages();
  EXPECT_EQ(languages.size(), 13u);
  for (viewer::LANGID language : languages)
    for (uint32_t id : ids) EXPECT_FALSE(tables.Lookup(language, id).empty()) << language << " " << id;

  // the language command relabels the tool box and refills the main window's texts
  ToolBoxRig rig;
  auto box = rig.Open();
  rig.main.FileList()->headerItem()->setText(0, "stale");
  Choose(box.get(), 1138, 1);  // 日本語
  Click(box.get(), 1139);
  EXPECT_EQ(viewer::theApp.GetUiLanguage(), viewer::kLangJapanese);
  EXPECT_EQ(TextOf(ItemOf(box.get(), 1029)).toStdString(), tables.Lookup(viewer::kLangJapanese, 433));
  EXPECT_EQ(box->windowTitle().toStdString(), tables.Lookup(viewer::kLangJapanese, 114));
  EXPECT_EQ(rig.main.FileList()->headerItem()->text(0).toStdString(), tables.Lookup(viewer::kLangJapanese, 102));
  EXPECT_EQ(rig.main.Button(viewer::IDC_OPEN)->toolTip().toStdString(), tables.Lookup(viewer::kLangJapanese, 106));
  EXPECT_EQ(box->CrashLevelList()->headerItem()->text(2).toStdString(), tables.Lookup(viewer::kLangJapanese, 211));
  EXPECT_EQ(ItemOf<QComboBox>(box.get(), 1126)->itemText(1).toStdString(), tables.Lookup(viewer::kLangJapanese, 118));
  guitest::SaveScreenshot(guitest::Grab(box.get()), "toolbox-japanese");
  Choose(box.get(), 1138, 0);
  Click(box.get(), 1139);
  EXPECT_EQ(TextOf(ItemOf(box.get(), 1029)), "Format SD Card");
  EXPECT_EQ(rig.main.Button(viewer::IDC_OPEN)->toolTip().toStdString(), tables.Lookup(viewer::kLangEnglish, 106));
  guitest::SaveScreenshot(guitest::Grab(box.get()), "toolbox-english-again");
  // a UI language without an entry becomes English when the tool box opens
  viewer::theApp.SetUiLanguage(1036);
  auto french = rig.Open();
  EXPECT_EQ(viewer::theApp.GetUiLanguage(), viewer::kLangEnglish);
  EXPECT_EQ(ItemOf<QComboBox>(french.get(), 1138)->currentIndex(), 0);
}

TEST(ToolBoxWindow, TheDriveBoxStartsOnTheMainWindowsCardAndClosingHandsTheChoiceBack) {
  ToolBoxRig rig;
  rig.cards.Cards({4 * kGiB, 4 * kGiB});
  {
    auto box = rig.Open();
    ASSERT_EQ(box->DriveBox()->count(), 2);
    EXPECT_EQ(box->DriveBox()->currentText(), "D:\\") << "no card open: the first drive";
    EXPECT_EQ(ItemOf<QLineEdit>(box.get(), 1171)->text(), "D:\\");
    Choose(box.get(), 1049, 1);
    EXPECT_EQ(ItemOf<QLineEdit>(box.get(), 1171)->text(), "E:\\");
    box->close();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(rig.main.m_driveList, std::vector<std::string>{"E:\\"});
  }
  auto next = rig.Open();
  EXPECT_EQ(next->DriveBox()->currentText(), "E:\\");
  // Esc ends it without handing the drive back
  Choose(next.get(), 1049, 0);
  QTest::keyClick(next.get(), Qt::Key_Escape);
  EXPECT_FALSE(next->isVisible());
  EXPECT_EQ(rig.main.m_driveList, std::vector<std::string>{"E:\\"});
  // a drive the main window holds that is no longer there: nothing is selected
  rig.main.m_driveList = {"G:\\"};
  auto none = rig.Open();
  EXPECT_EQ(none->DriveBox()->currentIndex(), -1);
  Click(none.get(), 1029);
  EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(304)});
}

TEST(ToolBoxWindow, TheSavedPasswordIsCheckedOnEveryUsableCard) {
  ToolBoxRig rig;
  rig.cards.Cards({4 * kGiB, 4 * kGiB});
  for (const char* drive : {"D:\\", "E:\\"}) {
    int error = 0;
    const std::vector<uint8_t> pcArea = CDiskSystem::MakePcAreaTemplate();
    ASSERT_TRUE(PZ_FormatCard(rig.main.m_pCtrl[0], drive, pcArea.data(), uint32_t(pcArea.size()), nullptr, nullptr, &error));
  }
  ASSERT_EQ(PZ_ChangePassword(rig.main.m_pCtrl[0], "E:\\", "", "second"), 0);
  {
    // an empty saved password: D: has none and takes it, the scan stops, the old-password edit is off
    auto box = rig.Open();
    EXPECT_TRUE(box->m_bPasswordAccepted);
    EXPECT_FALSE(ItemOf(box.get(), 1024)->isEnabled());
  }
  {
    // a saved password: every card is asked and the flag is the last one's answer
    rig.main.m_strPassword = "first";
    auto box = rig.Open();
    EXPECT_FALSE(box->m_bPasswordAccepted) << "E: wants \"second\"";
    EXPECT_TRUE(ItemOf(box.get(), 1024)->isEnabled());
  }
}

TEST(ToolBoxWindow, PasswordEditsTakeEightCharactersAndEnterRunsThePasswordCommand) {
  ToolBoxRig rig;
  rig.cards.Cards({4 * kGiB});
  rig.InitMainWindow();
  auto box = rig.Open();
  auto* edit = ItemOf<QLineEdit>(box.get(), 1025);
  edit->setFocus();
  QTest::keyClicks(edit, "123456789");
  EXPECT_EQ(edit->text(), "12345678");
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "1234567");
  ItemOf<QLineEdit>(box.get(), 1033)->setText("other");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(box->isVisible()) << "Enter in a password edit does not close the dialog";
  EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(319)});
  // Enter elsewhere ends the dialog
  QTest::keyClick(box.get(), Qt::Key_Return);
  EXPECT_FALSE(box->isVisible());
}

TEST(ToolBoxWindow, CrashMarkBoxesSwitchTheMainWindowsMarks) {
  ToolBoxRig rig;
  rig.main.m_CrashMarkEnable = {1, 0, 0, 1, 0, 1, 1};
  rig.main.m_ShowDriveAssist = 0;
  auto box = rig.Open();
  auto checked = [&](int id) { return ItemOf<QAbstractButton>(box.get(), id)->isChecked(); };
  EXPECT_FALSE(checked(1162)) << "X axis: Y acceleration or braking";
  EXPECT_TRUE(checked(1163)) << "Y axis: X marks";
  EXPECT_TRUE(checked(1164)) << "Z axis: either Z mark";
  EXPECT_FALSE(checked(1165));
  Click(box.get(), 1162);
  EXPECT_EQ(rig.main.m_CrashMarkEnable, (std::array<int, 7>{1, 1, 1, 1, 0, 1, 1}));
  Click(box.get(), 1163);
  EXPECT_EQ(rig.main.m_CrashMarkEnable, (std::array<int, 7>{0, 1, 1, 1, 0, 1, 1}));
  Click(box.get(), 1164);
  EXPECT_EQ(rig.main.m_CrashMarkEnable, (std::array<int, 7>{0, 1, 1, 0, 0, 1, 1}));
  Click(box.get(), 1165);
  EXPECT_EQ(rig.main.m_ShowDriveAssist, 1);
  // the second set does nothing
  ItemOf<QAbstractButton>(box.get(), 1166)->click();
  EXPECT_EQ(rig.main.m_CrashMarkEnable, (std::array<int, 7>{0, 1, 1, 0, 0, 1, 1}));
}
