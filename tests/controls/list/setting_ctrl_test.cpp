/*
 * Feeds CSettingCtrl small setting tables and checks the rows, the editors laid over them and the
 * values read back. A table is a flat run of records in which neighbours with the same id form one
 * group, and each group becomes one row. InitList builds the rows and writes the defaults into the
 * caller's table, LoadValues shows a table's current values, and GetRowValue turns an editor back
 * into a value. The table and the strings from ListTexts are locals declared before the list, so
 * they outlive it. Complaints go to a message box presenter that Boxes replaces.
 */
#include "controls/list/CSettingCtrl.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "controls/dialog/MessageBox.h"
#include "controls/dialog/Window.h"
#include "controls/message/WindowMessages.h"
#include "controls/misc/CDateTimeCtrl.h"
#include "controls/support/GuiTest.h"

using controls::CSettingCtrl;

namespace {

// Only the first record of a group carries a name here; the others pass an empty one. The default
// flag is set for both modes alike, so these tests do not depend on the mode.
sSETTINGELEM Record(int32_t id, uint32_t kind, const char* name, const char* text, uint8_t code, bool isDefault = false) {
  sSETTINGELEM e;
  e.id = id;
  e.kind = kind;
  e.name = name;
  e.choiceText = text;
  e.valueCode = code;
  e.defaultMode0 = e.defaultMode1 = isDefault ? 1 : 0;
  return e;
}

// One group of each kind: image offsets 0, 1, 2 ... 5 (date), 6 ... 8 (time), 15 (text, 9 + 6), 10.
SettingTable SmallTable() {
  using namespace controls;
  // The tests address records by position: 0 and 1 are the choice, 2 to 4 the level, 5 to 8 the
  // date, 9 to 11 the time, 12 the text, 13 and 14 the switch. Inserting a record shifts all later
  // indexes. The year is split into two bytes: 7 x 256 + 220 = 2012.
  SettingTable t = {
      Record(0, kSettingChoice, "Quality", "High", 0, true),
      Record(0, kSettingChoice, "", "Low", 1),
      Record(1, kSettingLevel, "Level", "1", 1),
      Record(1, kSettingLevel, "", "2", 2, true),
      Record(1, kSettingLevel, "", "Raw", kRawValueChoiceCode),
      Record(2, kSettingDatePart, "Date", "year high", 7),
      Record(2, kSettingDatePart, "", "year low", 220),
      Record(2, kSettingDatePart, "", "month", 1),
      Record(2, kSettingDatePart, "", "day", 1),
      Record(3, kSettingTimePart, "Time", "hour", 10),
      Record(3, kSettingTimePart, "", "minute", 20),
      Record(3, kSettingTimePart, "", "second", 30),
      Record(4, kSettingText, "Text", "", 0),
      Record(5, kSettingCheck, "Switch", "on", 0, true),
      Record(5, kSettingCheck, "", "off", 1),
  };
  // Raw values are kept in hundredths, so 200 stands for 2.00.
  t[4].rawValue = 200;
  // A blank record closes the table and gets no row: the six groups above give six rows.
  t.push_back(sSETTINGELEM{});
  return t;
}

// Records the boxes the list raises.
struct Boxes {
  std::vector<std::string> texts;
  Boxes() {
    // The lambda keeps this object's address, so the recorder must stay where it is until its
    // destructor has removed the presenter.
    controls::SetMessageBoxPresenter([this](const controls::MessageBoxRequest& r) {
      texts.push_back(r.text);
      return controls::IDOK;
    });
  }
  ~Boxes() { controls::SetMessageBoxPresenter(nullptr); }
};

// The caller has to keep the result in a variable; the texts are meant to last only as long as
// that object.
guitest::ScopedStrings ListTexts() {
  return guitest::ScopedStrings({{207, "Item"}, {208, "Value"}, {221, "detail"}, {147, "Warning"},
                                 {189, "invalid"}, {206, "incomplete"}, {218, "min"}, {219, "max"}, {220, "long"}});
}

// Delivers the event directly, so the check on leaving an edit runs before the call returns and
// does not depend on which window is active.
void FocusOut(QWidget* w) {
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(w, &out);
}

}  // namespace

TEST(SettingCtrl, RowsEditorsAndHiddenColumnsFollowTheTable) {
  auto strings = ListTexts();
  SettingTable table = SmallTable();
  CSettingCtrl list;
  list.resize(500, 400);
  // The function translates the table's texts for display. An empty function is accepted too, as
  // the other tests show.
  list.InitList(table, [](const std::string& s) { return s == "Quality" ? std::string("Q!") : s; });
  ASSERT_EQ(list.GetItemCount(), 6);
  EXPECT_EQ(list.topLevelItem(0)->text(0), "Q!");
  EXPECT_EQ(list.headerItem()->text(2), "detail");
  for (int c = CSettingCtrl::kTypeColumn; c <= CSettingCtrl::kIndexColumn; ++c) EXPECT_TRUE(list.isColumnHidden(c));
  struct Row {
    int type, id, index;
    int editorId;
  };
  // An editor's id is a base for its kind plus the row: 501 for choices, 601 for dates, 701 for
  // times, 801 for edits and 401 for checks. The time in row 3 thus has 704.
  const Row rows[] = {{1, 0, 0, 501}, {6, 1, 1, 502}, {2, 2, 2, 603}, {3, 3, 6, 704}, {5, 4, 15, 805}, {0, 5, 10, 406}};
  for (int r = 0; r < 6; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(list.GetRowType(r), rows[r].type);
    EXPECT_EQ(list.GetRowId(r), rows[r].id);
    EXPECT_EQ(list.GetRowIndex(r), rows[r].index);
    // The choice is asked for first because row 1 has both a choice and a raw-value edit; the
    // plain edit is what remains for the text row.
    QWidget* editor = list.RowChoice(r) ? static_cast<QWidget*>(list.RowChoice(r))
                      : list.RowPicker(r) ? static_cast<QWidget*>(list.RowPicker(r))
                      : list.RowCheck(r)  ? static_cast<QWidget*>(list.RowCheck(r))
                                          : static_cast<QWidget*>(list.RowEdit(r));
    EXPECT_EQ(controls::GetDlgCtrlID(editor), rows[r].editorId);
  }
  EXPECT_EQ(controls::GetDlgCtrlID(list.RowEdit(1)), 802);
  // The raw-value edit of row 1 and the text edit of row 4.
  EXPECT_EQ(list.FilteredEditCount(), 2);
  EXPECT_EQ(list.RowChoice(1)->currentText(), "2");
  EXPECT_TRUE(list.RowCheck(5)->isChecked());
  EXPECT_EQ(list.RowCheck(5)->text(), "ON");
  // the table's defaults became its current values
  EXPECT_EQ(table[3].current, 1u);
  // Within the level group the default sits on its second record, so that one becomes current and
  // its neighbour stays 0.
  EXPECT_EQ(table[2].current, 0u);
  // the pickers show the table's date and time but hold no value
  EXPECT_FALSE(list.RowPicker(2)->GetTime());
  // The time picker carries the date from the row above as well: both hold one full date and time,
  // although each row stands for only a part of it.
  EXPECT_EQ(list.RowPicker(3)->ShownTime(), QDateTime(QDate(2012, 1, 1), QTime(10, 20, 30)));
}

TEST(SettingCtrl, DateAndTimePickersStayInStep) {
  auto strings = ListTexts();
  SettingTable table = SmallTable();
  CSettingCtrl list;
  list.resize(500, 400);
  list.InitList(table, {});
  controls::CDateTimeCtrl* date = list.RowPicker(2);
  controls::CDateTimeCtrl* time = list.RowPicker(3);
  // Setting the shown time alone gives neither picker a value; that takes the click on the box.
  date->SetShownTime(QDateTime(QDate(2024, 2, 29), QTime(7, 8, 9)));
  date->NoValueBox()->click();  // ticking the date ticks the time, with the date's time of day
  ASSERT_TRUE(time->GetTime());
  EXPECT_EQ(*time->GetTime(), QDateTime(QDate(2024, 2, 29), QTime(7, 8, 9)));
  const sSETTINGVALUE d = list.GetRowValue(2), t = list.GetRowValue(3);
  // The year is stored high byte first: 2024 is 7 x 256 + 232, so 0x07 and 0xE8, then month 2 and
  // day 29 (0x1D).
  EXPECT_EQ(d.date, (std::array<uint8_t, 4>{0x07, 0xE8, 0x02, 0x1D}));
  EXPECT_EQ(t.time, (std::array<uint8_t, 3>{7, 8, 9}));
  time->NoValueBox()->click();  // clearing one clears the other
  EXPECT_FALSE(date->GetTime());
  // Without a value the bytes read back as zeros, whatever the picker still shows.
  EXPECT_EQ(list.GetRowValue(2).date, (std::array<uint8_t, 4>{}));
  EXPECT_EQ(list.GetRowValue(3).time, (std::array<uint8_t, 3>{}));
}

TEST(SettingCtrl, RawValueEditKeepsItsValueInRangeAndReadsBackTruncated) {
  auto strings = ListTexts();
  SettingTable table = SmallTable();
  CSettingCtrl list;
  list.resize(500, 400);
  list.InitList(table, {});
  list.show();
  QComboBox* level = list.RowChoice(1);
  QLineEdit* raw = list.RowEdit(1);
  level->setCurrentIndex(2);
  // The handler takes the control id of the combo box, not the row: 502 belongs to row 1.
  list.OnSelchangeCombo(502);
  EXPECT_FALSE(raw->isHidden()) << "the raw-value edit shows with the raw-value choice";
  struct Case {
    const char* typed;
    const char* after;
    const char* box;  // empty: no box
  };
  // The accepted range is 0.50 to 2.00. A number outside it moves to the nearer limit, a text that
  // is no number or has too many characters becomes 2.00, and an empty text counts as too small
  // rather than invalid.
  const Case cases[] = {
      {"2.5", "2.00", "max"}, {"0.3", "0.50", "min"}, {"1.5a", "2.00", "invalid"},
      {"1.234", "2.00", "long"}, {"", "0.50", "min"}, {"1.25", "1.25", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Boxes boxes;
    raw->setText(c.typed);
    FocusOut(raw);
    EXPECT_EQ(raw->text(), c.after);
    EXPECT_EQ(boxes.texts, *c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
  }
  {
    // a character typed while the text is out of range is refused before it reaches the edit
    Boxes boxes;
    raw->setText("0.3");
    raw->setCursorPosition(3);
    // The check looks at the text before the key: 0.3 is below the minimum, so it is replaced by
    // 0.50 and the 5 is dropped instead of being added to the corrected text.
    QTest::keyClick(raw, '5');
    EXPECT_EQ(raw->text(), "0.50");
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"min"});
  }
  {
    // with text selected nothing is checked: typing replaces the selection
    Boxes boxes;
    raw->setText("1.5");
    // The selection is what matters here; 1.5 is in range but would otherwise be a candidate for
    // rewriting with two decimals.
    raw->selectAll();
    FocusOut(raw);
    EXPECT_EQ(raw->text(), "1.5");
    EXPECT_TRUE(boxes.texts.empty());
  }
  raw->setText("1.15");
  const sSETTINGVALUE v = list.GetRowValue(1);
  EXPECT_EQ(v.kind, kSettingLevel);
  EXPECT_EQ(v.data, kRawValueChoiceCode);
  EXPECT_EQ(v.text, "114") << "1.15 x 100 lies just below 115";
  level->setCurrentIndex(0);
  list.OnSelchangeCombo(502);
  EXPECT_TRUE(raw->isHidden());
  // Only the raw-value choice carries a text; with another choice it is empty.
  EXPECT_EQ(list.GetRowValue(1).text, "");
}

TEST(SettingCtrl, TextEditHoldsEightCharacters) {
  auto strings = ListTexts();
  SettingTable table = SmallTable();
  CSettingCtrl list;
  list.InitList(table, {});
  QLineEdit* text = list.RowEdit(4);
  Boxes boxes;
  // Eight characters are just allowed, and setting them from code raises no box.
  text->setText("ABCDEFGH");
  QTest::keyClick(text, 'I');  // typed, then the key coming up finds nine characters
  // The whole text is dropped, not just the ninth character.
  EXPECT_EQ(text->text(), "");
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"long"});
}

TEST(SettingCtrl, LoadValuesAndResetDefaults) {
  auto strings = ListTexts();
  SettingTable table = SmallTable();
  CSettingCtrl list;
  list.InitList(table, {});
  // a parsed table: Low, raw 1.75, a date and time, a text, the switch off
  for (sSETTINGELEM& e : table) e.current = 0;
  table[1].current = 1;
  table[4].current = 1;
  // The raw value is written to each record of the level group, and 175 is shown as 1.75.
  for (size_t i = 2; i <= 4; ++i) table[i].rawValue = 175;
  const uint8_t parts[] = {0x07, 0xE8, 2, 29, 23, 59, 58};
  // The seven bytes run through the date records 5 to 8 and on into the time records 9 to 11.
  for (size_t i = 0; i < 7; ++i) table[5 + i].valueCode = parts[i];
  // Two bytes per character, low byte first, which reads as "Hi".
  table[12].text = {'H', 0, 'i', 0};
  // The second record of the switch is "off", so making it current clears the box.
  table[14].current = 1;
  list.LoadValues(table, {});
  EXPECT_EQ(list.RowChoice(0)->currentText(), "Low");
  EXPECT_EQ(list.RowChoice(1)->currentText(), "Raw");
  EXPECT_EQ(list.RowEdit(1)->text(), "1.75");
  EXPECT_EQ(list.RowPicker(3)->ShownTime(), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
  EXPECT_EQ(list.RowEdit(4)->text(), "Hi");
  EXPECT_FALSE(list.RowCheck(5)->isChecked());
  list.ResetDefaults();
  EXPECT_EQ(list.RowChoice(0)->currentText(), "High");
  EXPECT_EQ(list.RowChoice(1)->currentText(), "2");
  EXPECT_EQ(list.RowEdit(4)->text(), "");
  EXPECT_TRUE(list.RowCheck(5)->isChecked());
  // The default level is a plain choice, so the raw-value edit that "Raw" had brought up has to go
  // again.
  EXPECT_TRUE(list.RowEdit(1)->isHidden());
}

TEST(SettingCtrl, AnUnfinishedDateIsReported) {
  auto strings = ListTexts();
  SettingTable table = SmallTable();
  table.erase(table.begin() + 8, table.begin() + 12);  // the day and the whole time are missing
  // Must exist before InitList, which raises the box while it builds the rows.
  Boxes boxes;
  CSettingCtrl list;
  list.InitList(table, {});
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"incomplete"});
}

TEST(SettingCtrl, EditorsFollowTheirRowsAndHideUnderTheHeader) {
  auto strings = ListTexts();
  SettingTable table;
  // Twenty rows cannot fit into 160 pixels of height, so the list is sure to scroll.
  for (int g = 0; g < 20; ++g) {
    table.push_back(Record(g, kSettingChoice, "Group", "a", 0, true));
    table.push_back(Record(g, kSettingChoice, "", "b", 1));
  }
  table.push_back(sSETTINGELEM{});
  CSettingCtrl list;
  list.resize(420, 160);
  list.InitList(table, {});
  list.show();
  guitest::ProcessPending();
  // Asks for the cell afresh on each call, since scrolling moves it. The rectangle is in viewport
  // coordinates, where 0 is the line just below the header.
  auto cellOf = [&](int row) { return list.visualRect(list.model()->index(row, CSettingCtrl::kValueColumn)); };
  EXPECT_FALSE(list.RowChoice(0)->isHidden());
  EXPECT_EQ(list.RowChoice(0)->geometry(), cellOf(0));
  // the wheel does not scroll
  QScrollBar* bar = list.verticalScrollBar();
  const int before = bar->value();
  QWheelEvent wheel(QPointF(50, 50), list.mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(list.viewport(), &wheel);
  EXPECT_EQ(bar->value(), before);
  // scrolling: the first rows slide under the header and hide, the others sit on their cells
  bar->setValue(bar->maximum());
  guitest::ProcessPending();
  EXPECT_TRUE(list.RowChoice(0)->isHidden());
  const int last = list.GetItemCount() - 1;
  EXPECT_FALSE(list.RowChoice(last)->isHidden());
  EXPECT_EQ(list.RowChoice(last)->geometry(), cellOf(last));
  for (int r = 0; r <= last; ++r) {
    const QRect cell = cellOf(r);
    // A row counts as inside only when it is whole: a cell that starts at -1 or ends on the
    // viewport's height hides its editor.
    const bool inside = cell.top() >= 0 && cell.bottom() < list.viewport()->height();
    EXPECT_EQ(!list.RowChoice(r)->isHidden(), inside) << r;
  }
  guitest::SaveScreenshot(guitest::Grab(&list), "setting-list-scrolled");
}
