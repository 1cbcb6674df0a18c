/*
 * Drives the main window through start-up, the Open command, dropped AVI files, password entry and
 * Esc, then reads the outcome from its widgets and state. Each test hands its images to the
 * session before Start, because Start already runs the start-up open on them. Open blocks in modal
 * dialogs, so the steps that answer them are armed before the command runs. Message boxes are
 * answered by the session and collected in boxes, so an empty list means that nothing was
 * reported.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "controls/dialog/Window.h"
#include "controls/list/CColorListCtrl.h"
#include "controls/message/WindowMessages.h"
#include "controls/skin/CVxSkinButton.h"
#include "controls/support/GuiTest.h"
#include "toolbox/CPwdDlg.h"
#include "viewer/state/CardPassword.h"
#include "viewer/grid/CGridCtrl.h"
#include "viewer/main/MainWindowSession.h"
#include "viewer/table/GridTexts.h"

using namespace viewer;
using viewertest::MainWindowSession;

namespace {

// Buttons expected to be disabled while no recording is open. Open is left out because it has to
// stay usable in that state.
constexpr int kPlaybackIds[] = {IDC_PLAY, IDC_STOP, IDC_SNAPSHOT, IDC_SAVE, IDC_BACKWARD, IDC_FORWARD,
                                IDC_PREVIOUS, IDC_NEXT, IDC_SLOW};

// Clicks OK in the source dialog with the drive box on the first drive.
void ApplySourceDialog(QWidget* dialog) {
  QTest::mouseClick(controls::GetDlgItem(dialog, CSourcegetDlg::kApplyId), Qt::LeftButton);
}

// An empty text types nothing and just accepts the prompt, which is how the blank-image case gets
// past it.
void TypePassword(QWidget* prompt, const char* text) {
  auto* edit = qobject_cast<QLineEdit*>(controls::GetDlgItem(prompt, toolbox::CPwdDlg::kPasswordId));
  QTest::keyClicks(edit, text);
  QTest::mouseClick(controls::GetDlgItem(prompt, controls::IDOK), Qt::LeftButton);
}

// Runs the Open command: the source dialog is answered with OK, the password prompt (if any) with text.
void Open(CDADADADlg& window, const char* password = nullptr) {
  // The prompt's step is armed before OK is clicked, since the click is what leads on to the
  // prompt. A null password arms no second step: its timer would keep polling and answer some
  // later dialog. An empty string still expects a prompt.
  MainWindowSession::WhenModal([password](QWidget* dialog) {
    if (password)
      MainWindowSession::WhenModal([password](QWidget* prompt) { TypePassword(prompt, password); });
    ApplySourceDialog(dialog);
  });
  window.OnBnClickedOpen();
}

// Starts at row 1 because row 0 is the header, so a card with three recordings gives three texts
// from four rows.
std::vector<std::string> GridColumn(CDADADADlg& window, int column) {
  std::vector<std::string> texts;
  for (int r = 1; r < window.Grid()->GetRowCount(); ++r) texts.push_back(window.Grid()->GetItemText(r, column).toStdString());
  return texts;
}

}  // namespace

TEST(MainWindow, ComesUpWithOnlyOpenEnabledWhenNoCardIsPresent) {
  MainWindowSession s;
  s.UseImages({});
  CDADADADlg& w = s.Start();
  EXPECT_EQ(w.size(), QSize(936, 682));  // the start rectangle, laid out for view mode 2 with the grid
  EXPECT_EQ(w.m_nViewMode, 2);
  EXPECT_TRUE(w.Button(IDC_OPEN)->isEnabled());
  for (int id : kPlaybackIds) EXPECT_FALSE(w.Button(id)->isEnabled()) << id;
  EXPECT_EQ(w.Grid()->GetRowCount(), 1);  // the header row only
  EXPECT_EQ(w.m_nLastFileIdx, -1);
  EXPECT_TRUE(s.boxes.empty());
  EXPECT_TRUE(w.PreTranslateKey(Qt::Key_Escape));   // not full screen: Esc does nothing
  EXPECT_TRUE(w.PreTranslateKey(Qt::Key_Return));   // Enter never closes the window
}

TEST(MainWindow, StartUpOpensOnlyTheFirstCardWithoutPassword) {
  MainWindowSession s;
  std::string first = s.MakeCard("first.img", "--recordings 3 --locked 2");
  // Five recordings, so that opening this card instead would show: last index 4 and six rows, not
  // 2 and four.
  std::string second = s.MakeCard("second.img", "--recordings 5");
  // MakeCard returns an empty path when mkcard fails; stopping here keeps that apart from a
  // failure of the window.
  ASSERT_FALSE(first.empty());
  s.UseImages({first, second});
  CDADADADlg& w = s.Start();
  EXPECT_TRUE(s.boxes.empty());
  EXPECT_EQ(w.m_strCardDrive, "D:\\");
  ASSERT_EQ(w.m_nLastFileIdx, 2);
  EXPECT_EQ(w.Grid()->GetRowCount(), 4);
  EXPECT_EQ(w.FileList()->GetItemCount(), 3);  // the lock splits the three into 001, 002 -Locked, 003
  // The file list has no header row, so its item 1 is the second recording, the same one that is
  // row 2 in the grid.
  EXPECT_EQ(w.FileList()->GetItemText(1, 0).toStdString(), "002 -Locked");
  EXPECT_EQ(GridColumn(w, 0), (std::vector<std::string>{"01-001", "02-001", "03-001"}));
  EXPECT_EQ(GridColumn(w, 1), (std::vector<std::string>{"", "Manual", ""}));
  EXPECT_EQ(w.Grid()->GetItemBkColour(2, 0), kGridLockedBackground);
  EXPECT_EQ(w.Grid()->GetItemBkColour(1, 0), kGridBackground);
  EXPECT_EQ(w.Grid()->GetItemFgColour(0, 0), kGridHeaderText);
  EXPECT_EQ(w.Grid()->GetItemText(0, 0).toStdString(), "File No.");
  EXPECT_EQ(w.Grid()->GetGridLineColor(), kGridLineColour);
  EXPECT_EQ(w.State().m_nCurFileRow, 1);
  EXPECT_TRUE(w.Button(IDC_PLAY)->isEnabled());
  guitest::SaveScreenshot(guitest::Grab(&w), "main-window-card");
}

TEST(MainWindow, StartUpOpensNothingAndSaysNothingForAProtectedCard) {
  MainWindowSession s;
  s.UseImages({s.MakeCard("locked.img", "--recordings 2 --password secret")});
  // No step is waiting for a dialog here, so a password prompt during start-up would block the
  // test instead of being answered.
  CDADADADlg& w = s.Start();
  EXPECT_TRUE(s.boxes.empty());
  EXPECT_EQ(w.m_nLastFileIdx, -1);
  EXPECT_TRUE(w.m_strCardDrive.empty());
  for (int id : kPlaybackIds) EXPECT_FALSE(w.Button(id)->isEnabled()) << id;
}

TEST(MainWindow, OpenAsksForThePasswordOfAProtectedCardEachTime) {
  MainWindowSession s;
  s.UseImages({s.MakeCard("locked.img", "--recordings 2 --password secret")});
  CDADADADlg& w = s.Start();
  Open(w, "secret");
  EXPECT_TRUE(s.boxes.empty());
  EXPECT_EQ(w.m_nLastFileIdx, 1);
  EXPECT_EQ(w.State().m_strPassword, "secret");
  EXPECT_TRUE(w.State().m_bPasswordNeeded);
  // a second Open: the saved password was emptied by the close, so the prompt comes again
  Open(w, "secret");
  EXPECT_EQ(w.m_nLastFileIdx, 1);
  EXPECT_TRUE(s.boxes.empty());
}

TEST(MainWindow, OpeningCardsGivesTheMessagesOfEachFailure) {
  struct Case {
    const char* name;
    std::string args;  // empty: a blank image
    const char* password;
    std::string message;
  } cases[] = {
      {"wrong password", "--recordings 2 --password secret", "other", "Wrong password !!\""},
      {"no recordings", "--recordings 0", nullptr, "Disk data error or no video data!!"},
      // the card check cannot read a card's settings there: the prompt comes, then the check's message
      {"not a card", "", "", "Please make sure your disk is D:\\ ."},
  };
  // A new session for each case gives it its own window, temporary folder and drive table, so no
  // password or open card carries over.
  for (const Case& c : cases) {
    MainWindowSession s;
    std::string image = c.args.empty() ? s.MakeBlank("card.img") : s.MakeCard("card.img", c.args);
    s.UseImages({image});
    CDADADADlg& w = s.Start();
    // Drops whatever start-up reported, so the single box counted below comes from the Open
    // command.
    s.boxes.clear();
    Open(w, c.password);
    // Has to be an ASSERT, as the next line reads boxes[0].
    ASSERT_EQ(s.boxes.size(), 1u) << c.name;
    EXPECT_EQ(s.boxes[0], c.message) << c.name;
    EXPECT_EQ(w.m_nLastFileIdx, -1) << c.name;
    for (int id : kPlaybackIds) EXPECT_FALSE(w.Button(id)->isEnabled()) << c.name << " " << id;
  }
}

TEST(MainWindow, DroppedFilesAreOpenedAsAListSortedByStart) {
  MainWindowSession s;
  s.UseImages({});
  std::vector<std::string> files;
  for (const char* name : {"c.avi", "a.avi", "b.avi"}) {
    std::string path = s.dir.File(name);
    std::string command = std::string(KRB_TOOLS_DIR) + "/mkcard avi " + path + " --frames 20 >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    files.push_back(path);
  }
  CDADADADlg& w = s.Start();
  w.OnDropFiles(files);
  EXPECT_EQ(w.State().m_cSourceKind, kSourceList);
  // The path list keeps the order of the drop (c, a, b), not the order of the names.
  EXPECT_EQ(w.State().m_pathList, files);
  EXPECT_EQ(w.m_nFileCount, 3);
  EXPECT_EQ(w.m_nLastFileIdx, 2);
  EXPECT_EQ(w.Grid()->GetRowCount(), 4);
  EXPECT_TRUE(s.boxes.empty());
}

TEST(MainWindow, PasswordTextsAndThePrompt) {
  MainWindowSession s;
  s.UseImages({});
  CDADADADlg& w = s.Start();
  for (const char* good : {"", "abc-1.2@x_Y"}) EXPECT_TRUE(CheckPasswordText(good)) << good;
  EXPECT_TRUE(s.boxes.empty());
  // Each refused text raises one message box, hence three in all; the accepted ones above, the
  // empty text among them, raise none.
  for (const char* bad : {"a b", "pass!", "tab\t"}) EXPECT_FALSE(CheckPasswordText(bad)) << bad;
  ASSERT_EQ(s.boxes.size(), 3u);
  EXPECT_EQ(s.boxes[0], "Input string is invalid as password.");

  toolbox::CPwdDlg prompt(w.TextFont());
  EXPECT_EQ(prompt.windowTitle().toStdString(), "input password");
  auto* edit = qobject_cast<QLineEdit*>(controls::GetDlgItem(&prompt, toolbox::CPwdDlg::kPasswordId));
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password);  // never shown in clear
  EXPECT_EQ(qobject_cast<QPushButton*>(controls::GetDlgItem(&prompt, controls::IDCANCEL))->text().toStdString(),
            "キャンセル");
  // Shown with show rather than run as a modal loop, so the test keeps control, clicks OK itself
  // and can read the result straight afterwards.
  prompt.show();
  QTest::mouseClick(controls::GetDlgItem(&prompt, controls::IDOK), Qt::LeftButton);
  EXPECT_EQ(prompt.result(), QDialog::Accepted);
  EXPECT_EQ(prompt.m_strPassword, "");
  guitest::SaveScreenshot(guitest::Grab(&prompt), "password-prompt");
}

TEST(MainWindow, EscOutsideFullScreenLeavesTheWindowOpen) {
  MainWindowSession s;
  std::string card = s.MakeCard("card.img", "--recordings 3");
  ASSERT_FALSE(card.empty());
  s.UseImages({card});
  CDADADADlg& w = s.Start();
  ASSERT_EQ(w.Grid()->GetRowCount(), 4);
  // a click on a row gives the grid the focus; its Esc reaches the window
  QWidget* viewport = w.Grid()->viewport();
  // Index (1, 1) is a cell of the first recording, just below the header row.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, w.Grid()->visualRect(w.Grid()->model()->index(1, 1)).center());
  QApplication::processEvents();
  // Esc goes first to the widget holding the focus, or to the grid's viewport if none has it, then
  // to the window directly, covering both ways the key can arrive.
  for (QWidget* target : {QApplication::focusWidget() ? QApplication::focusWidget() : viewport,
                          static_cast<QWidget*>(&w)}) {
    QTest::keyClick(target, Qt::Key_Escape);
    // Lets anything the key press has queued, such as a posted close, take effect before
    // visibility is checked.
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible()) << target->metaObject()->className();
    EXPECT_EQ(w.result(), 0);
  }
}
