// The tool box's window: what the standard layout shows, its texts in every language, the drive box,
// the saved-password check, the password edits' keys, closing and the crash-mark boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include "controls/list/CBtnListCtrl.h"
#include "controls/list/CColorListCtrl.h"
#include "controls/skin/CVxSkinButton.h"

#include "toolbox/ToolBoxRig.h"
#include "viewer/lang/StringTables.h"

using namespace toolboxtest;
using enum toolbox::CFormatDlgIds::ControlId;
using toolbox::CFormatDlg;

namespace {

// The direct children of the window that must be both unhidden and inside its client area. The
// layout test fails for a listed control that is not seen and equally for an unlisted one that is,
// so a control added to the standard layout has to be entered here.
constexpr int kShown[] = {IDC_CARD_GROUP, IDC_DRIVE_LABEL, IDC_DRIVE_BOX, IDC_DRIVE_INFO, IDC_FORMAT_CARD,
                          IDC_FW_UPLOAD, IDC_PASSWORD_GROUP, IDC_OLD_PASSWORD_LABEL, IDC_NEW_PASSWORD_LABEL,
                          IDC_CONFIRM_PASSWORD_LABEL, IDC_OLD_PASSWORD, IDC_NEW_PASSWORD, IDC_CONFIRM_PASSWORD,
                          IDC_SET_PASSWORD, IDC_MARK_GROUP, IDC_MARK_X, IDC_MARK_Y, IDC_MARK_Z, IDC_MARK_DRIVE_ASSIST,
                          IDC_VERSION_GROUP, IDC_VERSION_TEXT};

// Tries the widget as a button, then a group box, then a label. Other kinds, such as a line edit
// or a combo box, give an empty string, and so does a null widget, because qobject_cast of null is
// null.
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
  // The frame the box centres itself on: x runs from 100 to 1035, so its middle is 567. The box's
  // own middle may differ by 2 pixels for rounding.
  rig.host.frame = QRect(100, 50, 936, 752);
  auto box = rig.Open();
  EXPECT_EQ(box->width(), 800);
  EXPECT_EQ(box->windowTitle(), "Setting");
  const QRect main = rig.host.frame;
  EXPECT_NEAR(box->frameGeometry().center().x(), main.center().x(), 2);
  const QRect client = box->rect();
  for (QWidget* child : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const int id = controls::GetDlgCtrlID(child);
    const bool listed = std::find(std::begin(kShown), std::end(kShown), id) != std::end(kShown);
    // isHidden() asks about the control itself, not whether its window is on screen. A control
    // that is not hidden but lies wholly outside the client area counts as not seen.
    const bool seen = !child->isHidden() && client.intersects(child->geometry());
    EXPECT_EQ(seen, listed) << id;
  }
  EXPECT_TRUE(ItemOf(box.get(), IDC_PROGRESS)->isHidden()) << "the progress bar waits for a worker";
  EXPECT_TRUE(ItemOf<QLabel>(box.get(), IDC_VERSION_TEXT)->text().startsWith("version 1.1.0\n"));
  EXPECT_EQ(TextOf(ItemOf(box.get(), IDC_FORMAT_CARD)), "Format SD Card");
  EXPECT_EQ(TextOf(ItemOf(box.get(), IDC_CARD_GROUP)), "SD Card Settings");
  EXPECT_EQ(ItemOf<QComboBox>(box.get(), IDC_TIME_ZONE_BOX)->currentText(), "(GMT+8) China Coast Time");
  // The time zone box is filled although it is not in kShown. The space at the end of item 7 is
  // part of the expected text.
  EXPECT_EQ(ItemOf<QComboBox>(box.get(), IDC_TIME_ZONE_BOX)->itemText(7), "(GMT-5) Eastern Standard Time ");
  // Two entries only, although the next test expects thirteen languages in the string tables.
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
  const std::vector<platform::LANGID> languages = tables.Languages();
  EXPECT_EQ(languages.size(), 13u);
  for (platform::LANGID language : languages)
    for (uint32_t id : ids) EXPECT_FALSE(tables.Lookup(language, id).empty()) << language << " " << id;

  // the language command relabels the tool box and has the main window refill its texts
  ToolBoxRig rig;
  auto box = rig.Open();
  Choose(box.get(), IDC_LANGUAGE_BOX, 1);  // 日本語
  // Apply sets the program-wide language, relabels this open box without reopening it and calls
  // the host once, so the counter reads 1 here and 2 after the return to English.
  Click(box.get(), IDC_LANGUAGE_APPLY);
  EXPECT_EQ(viewer::theApp.GetUiLanguage(), platform::kLangJapanese);
  // The expected texts come from the table, so a reworded translation does not break the test, but
  // a relabelling that skips the title, the list header or the map box does.
  EXPECT_EQ(TextOf(ItemOf(box.get(), IDC_FORMAT_CARD)).toStdString(), tables.Lookup(platform::kLangJapanese, 433));
  EXPECT_EQ(box->windowTitle().toStdString(), tables.Lookup(platform::kLangJapanese, 114));
  EXPECT_EQ(rig.host.languageRefreshes, 1);
  EXPECT_EQ(box->CrashLevelList()->headerItem()->text(2).toStdString(), tables.Lookup(platform::kLangJapanese, 211));
  EXPECT_EQ(ItemOf<QComboBox>(box.get(), IDC_MAP_BOX)->itemText(1).toStdString(),
            tables.Lookup(platform::kLangJapanese, 118));
  guitest::SaveScreenshot(guitest::Grab(box.get()), "toolbox-japanese");
  Choose(box.get(), IDC_LANGUAGE_BOX, 0);
  Click(box.get(), IDC_LANGUAGE_APPLY);
  EXPECT_EQ(TextOf(ItemOf(box.get(), IDC_FORMAT_CARD)), "Format SD Card");
  EXPECT_EQ(rig.host.languageRefreshes, 2);
  guitest::SaveScreenshot(guitest::Grab(box.get()), "toolbox-english-again");
  // a UI language without an entry becomes English when the tool box opens
  viewer::theApp.SetUiLanguage(1036);
  // Opening the box rewrites the program-wide language, not just its own selection: 1036 goes in,
  // English comes out and entry 0 is selected.
  auto french = rig.Open();
  EXPECT_EQ(viewer::theApp.GetUiLanguage(), platform::kLangEnglish);
  EXPECT_EQ(ItemOf<QComboBox>(french.get(), IDC_LANGUAGE_BOX)->currentIndex(), 0);
}

// The drive travels through rig.state.m_driveList: opening reads it to pick the entry, and close()
// writes the choice into it. One rig serves all the openings, so each starts from what the one
// before left there.
TEST(ToolBoxWindow, TheDriveBoxStartsOnTheMainWindowsCardAndClosingHandsTheChoiceBack) {
  ToolBoxRig rig;
  rig.cards.Cards({4 * kGiB, 4 * kGiB});
  {
    auto box = rig.Open();
    // The test stops here if a drive is missing, since the steps below pick entry 1.
    ASSERT_EQ(box->DriveBox()->count(), 2);
    EXPECT_EQ(box->DriveBox()->currentText(), "D:\\") << "no card open: the first drive";
    EXPECT_EQ(ItemOf<QLineEdit>(box.get(), IDC_DRIVE_INFO)->text(), "D:\\");
    Choose(box.get(), IDC_DRIVE_BOX, 1);
    EXPECT_EQ(ItemOf<QLineEdit>(box.get(), IDC_DRIVE_INFO)->text(), "E:\\");
    box->close();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(rig.state.m_driveList, std::vector<std::string>{"E:\\"});
  }
  auto next = rig.Open();
  EXPECT_EQ(next->DriveBox()->currentText(), "E:\\");
  // Esc ends it without handing the drive back
  Choose(next.get(), IDC_DRIVE_BOX, 0);
  QTest::keyClick(next.get(), Qt::Key_Escape);
  EXPECT_FALSE(next->isVisible());
  EXPECT_EQ(rig.state.m_driveList, std::vector<std::string>{"E:\\"});
  // a drive the main window holds that is no longer there: nothing is selected
  rig.state.m_driveList = {"G:\\"};
  auto none = rig.Open();
  EXPECT_EQ(none->DriveBox()->currentIndex(), -1);
  // With no drive selected the format command ends in message 304. Comparing the whole list also
  // shows that the earlier openings brought up no message.
  Click(none.get(), IDC_FORMAT_CARD);
  EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(304)});
}

TEST(ToolBoxWindow, TheSavedPasswordIsCheckedOnEveryUsableCard) {
  ToolBoxRig rig;
  rig.cards.Cards({4 * kGiB, 4 * kGiB});
  for (const char* drive : {"D:\\", "E:\\"}) {
    int error = 0;
    const std::vector<uint8_t> pcArea = CDiskSystem::MakePcAreaTemplate();
    // The format leaves the card with an empty password, which is why the change below gives "" as
    // the old one.
    ASSERT_TRUE(PZ_FormatCard(rig.Controller(), drive, pcArea.data(), uint32_t(pcArea.size()), nullptr, nullptr, &error));
  }
  ASSERT_EQ(PZ_ChangePassword(rig.Controller(), "E:\\", "", "second"), 0);
  {
    // an empty saved password: D: has none and takes it, the scan stops, the old-password edit is off
    auto box = rig.Open();
    // True because D: accepts the empty password. Had the scan gone on to E:, whose password is
    // "second", the last answer would have been a refusal.
    EXPECT_TRUE(box->m_bPasswordAccepted);
    EXPECT_FALSE(ItemOf(box.get(), IDC_OLD_PASSWORD)->isEnabled());
  }
  {
    // a saved password: every card is asked and the flag is the last one's answer
    rig.state.m_strPassword = "first";
    // The saved password is checked while the box opens, so it has to be in the state before this
    // call.
    auto box = rig.Open();
    EXPECT_FALSE(box->m_bPasswordAccepted) << "E: wants \"second\"";
    EXPECT_TRUE(ItemOf(box.get(), IDC_OLD_PASSWORD)->isEnabled());
  }
}

TEST(ToolBoxWindow, PasswordEditsTakeEightCharactersAndEnterRunsThePasswordCommand) {
  ToolBoxRig rig;
  rig.cards.Cards({4 * kGiB});
  auto box = rig.Open();
  auto* edit = ItemOf<QLineEdit>(box.get(), IDC_NEW_PASSWORD);
  edit->setFocus();
  QTest::keyClicks(edit, "123456789");
  EXPECT_EQ(edit->text(), "12345678");
  // Backspace must still work in a full edit; a filter that stopped every key at eight characters
  // would leave no way to correct the entry.
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "1234567");
  // a paste passes the key filter: the edits' own length limit still holds at eight
  for (int id : {IDC_OLD_PASSWORD, IDC_NEW_PASSWORD, IDC_CONFIRM_PASSWORD}) {
    auto* pasted = ItemOf<QLineEdit>(box.get(), id);
    const QString before = pasted->text();
    pasted->setFocus();
    QApplication::clipboard()->setText("abcdefghijkl");
    // The new-password edit holds "1234567", so only one more character fits, while the two empty
    // edits take eight from the clipboard. The length is what they share, so it alone is checked
    // here.
    QTest::keyClick(pasted, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pasted->text().size(), 8) << "edit " << id;
    pasted->clear();
    pasted->paste();
    EXPECT_EQ(pasted->text(), "abcdefgh") << "edit " << id;
    // Puts the earlier contents back, so that the new-password edit holds "1234567" again for the
    // Enter check below.
    pasted->setText(before);
  }
  edit->setFocus();
  ItemOf<QLineEdit>(box.get(), IDC_CONFIRM_PASSWORD)->setText("other");
  // "1234567" and "other" differ, so the password command stops with message 319. That message
  // shows that Enter reached the command and was not merely swallowed by the edit.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(box->isVisible()) << "Enter in a password edit does not close the dialog";
  EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(319)});
  // Enter elsewhere ends the dialog
  QTest::keyClick(box.get(), Qt::Key_Return);
  EXPECT_FALSE(box->isVisible());
}

TEST(ToolBoxWindow, CrashMarkBoxesSwitchTheMainWindowsMarks) {
  ToolBoxRig rig;
  // The X box stands for entries 1 and 2, the Y box for entry 0 and the Z box for entries 3 and 4.
  // Entries 5 and 6 keep their values throughout.
  rig.state.m_CrashMarkEnable = {1, 0, 0, 1, 0, 1, 1};
  rig.state.m_ShowDriveAssist = 0;
  auto box = rig.Open();
  auto checked = [&](int id) { return ItemOf<QAbstractButton>(box.get(), id)->isChecked(); };
  // Entries 1 and 2 are both 0, so X starts clear. Entry 3 is 1 and entry 4 is 0, and one of the
  // pair is enough for Z to start ticked.
  EXPECT_FALSE(checked(IDC_MARK_X)) << "X axis: Y acceleration or braking";
  EXPECT_TRUE(checked(IDC_MARK_Y)) << "Y axis: X marks";
  EXPECT_TRUE(checked(IDC_MARK_Z)) << "Z axis: either Z mark";
  EXPECT_FALSE(checked(IDC_MARK_DRIVE_ASSIST));
  Click(box.get(), IDC_MARK_X);
  // Ticking X sets both of its entries. Entry 4 stays 0 although Z is ticked, so the click does
  // not rewrite the other boxes' entries.
  EXPECT_EQ(rig.state.m_CrashMarkEnable, (std::array<int, 7>{1, 1, 1, 1, 0, 1, 1}));
  Click(box.get(), IDC_MARK_Y);
  EXPECT_EQ(rig.state.m_CrashMarkEnable, (std::array<int, 7>{0, 1, 1, 1, 0, 1, 1}));
  Click(box.get(), IDC_MARK_Z);
  EXPECT_EQ(rig.state.m_CrashMarkEnable, (std::array<int, 7>{0, 1, 1, 0, 0, 1, 1}));
  Click(box.get(), IDC_MARK_DRIVE_ASSIST);
  EXPECT_EQ(rig.state.m_ShowDriveAssist, 1);
  // the second set does nothing
  ItemOf<QAbstractButton>(box.get(), IDC_MARK2_X)->click();
  // IDC_MARK2_X is not in kShown, so it is pressed through click(), which needs no visible button.
  // The array must equal the one left by the Z click.
  EXPECT_EQ(rig.state.m_CrashMarkEnable, (std::array<int, 7>{0, 1, 1, 0, 0, 1, 1}));
}
