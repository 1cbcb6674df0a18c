/*
 * Drives a real CBtnListCtrl, a tree list with a check box and mostly an edit in each row, through
 * Qt events and checks what its children then show. CrashLevels builds the list the tests share:
 * Init gets the headers, the row texts, a function that says which row goes without an edit and a
 * callback that records ticks in clicks. Boxes stands in for the message box, so that a refused
 * key leaves a text to compare instead of a dialog waiting for an answer. Events are sent
 * synchronously; ProcessPending is needed after showing or scrolling, before positions are read.
 */
#include "controls/list/CBtnListCtrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "controls/dialog/MessageBox.h"
#include "controls/dialog/Window.h"
#include "controls/message/WindowMessages.h"
#include "controls/support/GuiTest.h"

using controls::CBtnListCtrl;

namespace {

// Collects each message box as "text|caption" and answers IDOK. The presenter is global and holds
// this object's address, so the destructor must take it out again; two live Boxes would not nest,
// as the first to go removes the presenter for both.
struct Boxes {
  std::vector<std::string> texts;
  Boxes() {
    controls::SetMessageBoxPresenter([this](const controls::MessageBoxRequest& r) {
      texts.push_back(r.text + "|" + r.caption);
      return controls::IDOK;
    });
  }
  ~Boxes() { controls::SetMessageBoxPresenter(nullptr); }
};

// The tool box's crash-level list: six rows, no edit for the last one.
struct CrashLevels {
  // Declared before list, so the strings are in place when the list is built and outlive it.
  guitest::ScopedStrings strings{{{147, "Warning"}, {189, "invalid"}, {220, "long"}, {209, "Select"}, {190, "steer"}}};
  CBtnListCtrl list;
  std::vector<std::pair<int, QString>> clicks;
  explicit CrashLevels(int height = 200) {
    list.resize(400, height);
    // A result of 1 leaves the row without an edit, here row 5; 0 gives it one.
    list.Init({"S", "K", "T"}, {"a", "b", "c", "d", "e", "f"}, [](int row) { return row == 5 ? 1 : 0; },
              [this](int row, const QString& text) {
                clicks.emplace_back(row, text);
                return 0;
              });
    list.show();
    guitest::ProcessPending();
  }
};

}  // namespace

TEST(BtnList, RowsCarryTheirBoxesAndEditsByIdAndTheExcludedRowHasNoEdit) {
  CrashLevels c;
  // Ids run on from the boxes to the edits: six boxes take 301 to 306, so the edits start at 307
  // and row 4 has 311.
  for (int r = 0; r < 6; ++r) EXPECT_EQ(controls::GetDlgCtrlID(c.list.RowCheck(r)), 301 + r);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(controls::GetDlgCtrlID(c.list.RowEdit(r)), 307 + r);
  EXPECT_EQ(c.list.RowEdit(5), nullptr);
  // Writing to the missing edit must be harmless, and reading it gives an empty text. A row past
  // the end, such as 9 below, reads as unchecked.
  c.list.SetEditText(5, "1.00");
  EXPECT_EQ(c.list.GetEditText(5), "");
  EXPECT_EQ(c.list.GetCheck(9), 0);
  EXPECT_EQ(c.list.columnWidth(0), 50);
  EXPECT_EQ(c.list.columnWidth(1), 200);
  EXPECT_EQ(c.list.columnWidth(2), 80);
  // the box sits from 20 pixels into its cell to x 50, the edit on the third column's cell
  const QRect first = c.list.visualRect(c.list.model()->index(0, 0));
  // The right end is fixed at x 50, so the width depends on the cell's left: a cell at 0 gives a
  // box from 20 that is 30 wide.
  EXPECT_EQ(c.list.RowCheck(0)->geometry(), QRect(first.left() + 20, first.top(), 50 - (first.left() + 20), first.height() - 1));
  const QRect third = c.list.visualRect(c.list.model()->index(0, 2));
  EXPECT_EQ(c.list.RowEdit(0)->geometry(), third.adjusted(0, 0, 0, -1));
  c.list.SetCheck(2, 1);
  EXPECT_EQ(c.list.GetCheck(2), 1);
  c.list.EnableEdits(false);
  EXPECT_FALSE(c.list.RowEdit(4)->isEnabled());
  c.list.UpdateLangText();
  EXPECT_EQ(c.list.headerItem()->text(0), "Select");
  EXPECT_EQ(c.list.topLevelItem(0)->text(1), "steer");
  EXPECT_EQ(c.list.topLevelItem(5)->text(1), "") << "a string the table lacks is an empty text";
}

TEST(BtnList, TypingIsFilteredButPastingIsNot) {
  CrashLevels c;
  QLineEdit* edit = c.list.RowEdit(0);
  struct Case {
    const char* before;
    bool selectAll;
    char typed;
    const char* after;
    const char* box;
  };
  const Case cases[] = {
      {"1.25", false, '3', "1.25", "long|Warning"},  // a fifth character
      {"1.25", true, '7', "7", ""},                  // a selection is replaced
      {"1", false, 'a', "1", "invalid|Warning"},
      {"1x", false, '2', "1x", "invalid|Warning"},   // the present text is no number
      {"1", false, '.', "1.", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.before + std::string(" + ") + k.typed);
    // A fresh recorder for each case, so a box raised by an earlier key cannot satisfy a later
    // one.
    Boxes boxes;
    edit->setText(k.before);
    if (k.selectAll) edit->selectAll();
    QTest::keyClick(edit, k.typed);
    EXPECT_EQ(edit->text(), k.after);
    // An empty box string in the table means that no message may appear at all.
    EXPECT_EQ(boxes.texts, *k.box ? std::vector<std::string>{k.box} : std::vector<std::string>{});
  }
  // Created only after the loop, whose last recorder has already cleared the presenter.
  Boxes boxes;
  QApplication::clipboard()->setText("abcde");
  edit->setText("1");
  edit->setCursorPosition(1);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), "1abcde");
  // Backspace has to pass although the text is both too long and no number, or the user could not
  // repair a pasted text.
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "1abcd");
  EXPECT_TRUE(boxes.texts.empty());
  // the sixth row's edit, were there one, and every edit after the fifth keep the ordinary behaviour
  CBtnListCtrl seven;
  // Null callbacks are accepted, and without the first one row 5 does get an edit. The 'x' typed
  // there would be refused in row 0 on two counts: a fifth character and not a digit.
  seven.Init({"S"}, {"a", "b", "c", "d", "e", "f", "g"}, nullptr, nullptr);
  seven.RowEdit(5)->setText("1.25");
  QTest::keyClick(seven.RowEdit(5), 'x');
  EXPECT_EQ(seven.RowEdit(5)->text(), "1.25x");
}

TEST(BtnList, TickingABoxWithAnEditCallsTheOwner) {
  CrashLevels c;
  c.list.SetEditText(1, "0.75");
  c.list.RowCheck(1)->click();
  ASSERT_EQ(c.clicks.size(), 1u);
  // The callback receives the edit's text as it stands at the moment of the tick.
  EXPECT_EQ(c.clicks[0], std::make_pair(1, QString("0.75")));
  c.list.RowCheck(1)->click();  // cleared: no call
  c.list.RowCheck(5)->click();  // no edit: no call
  EXPECT_EQ(c.clicks.size(), 1u);
  EXPECT_EQ(c.list.GetCheck(5), 1);
}

TEST(BtnList, ChildrenFollowScrollingAndColumnsButNotTheWheel) {
  CrashLevels c(90);  // room for about three rows
  QScrollBar* bar = c.list.verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  // One notch downwards. The bar has room to move, as asserted above, so a value of 0 shows that
  // the wheel was ignored.
  QWheelEvent wheel(QPointF(30, 30), c.list.mapToGlobal(QPoint(30, 30)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(c.list.viewport(), &wheel);
  EXPECT_EQ(bar->value(), 0);
  bar->setValue(bar->maximum());
  guitest::ProcessPending();
  EXPECT_TRUE(c.list.RowCheck(0)->isHidden());
  EXPECT_TRUE(c.list.RowEdit(0)->isHidden());
  EXPECT_FALSE(c.list.RowCheck(5)->isHidden());
  // a wider second column carries the edits along
  const int x = c.list.RowEdit(3)->x();
  c.list.header()->resizeSection(1, 260);
  // The column goes from 200 to 260, hence 60. No events are processed in between: the edits must
  // move during the resize itself.
  EXPECT_EQ(c.list.RowEdit(3)->x(), x + 60);
  QTest::mousePress(c.list.header()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(c.list.IsTracking());
  QTest::mouseRelease(c.list.header()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(c.list.IsTracking());
}
