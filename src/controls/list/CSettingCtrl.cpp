/*
 * Turns a flat table of setting records into rows with live editor widgets and reads those editors
 * back as typed values. InitList comes first: it creates the editors in rows_ and writes each
 * row's type, default, id and index as text into hidden columns, which the reading, resetting and
 * searching methods rely on. LoadValues then walks a table with the same shown groups, so that its
 * row numbers agree. Date and time parts gather in one shared collector until all seven have come.
 * The language row decides mode_, and with it the sound choices and which drive-assist editors are
 * enabled.
 */
#include "controls/list/CSettingCtrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <climits>
#include <cmath>

#include "controls/dialog/MessageBox.h"
#include "controls/dialog/Window.h"
#include "controls/list/NumberText.h"
#include "controls/misc/CDateTimeCtrl.h"
#include "storage/cardwriter/UiServices.h"

namespace controls {
namespace {

// string ids
constexpr uint32_t kItemTitle = 207, kValueTitle = 208, kDetailTitle = 221;
constexpr uint32_t kIncompleteDateTime = 206;
constexpr uint32_t kWarningCaption = 147;
constexpr uint32_t kTooLong = 220, kInvalidValue = 189, kTooSmall = 218, kTooLarge = 219;

// A textId of 0 means the literal title is used, and a width of 0 hides the column.
struct ColumnSpec {
  const char* title;  // for the hidden columns
  uint32_t textId;
  int width;
};
// The position in this array is the column number, so the order has to match the Column enum.
constexpr ColumnSpec kColumns[] = {
    {"", kItemTitle, 220}, {"", kValueTitle, 130}, {"", kDetailTitle, 60},
    {"type", 0, 0},        {"defvalue", 0, 0},     {"id", 0, 0},           {"index", 0, 0},
};

constexpr int kRowHeightAt96Dpi = 22;
constexpr const char* kCheckCaption = "ON";
constexpr const char* kFilterProperty = "krb.settingEditFilter";

// Raw thresholds as the recorder takes them: 0.50 ... 2.00 G, at most four characters.
constexpr int kRawTextMaxLength = 4;
constexpr double kRawMin = 0.5, kRawMax = 2.0;
constexpr const char* kRawMinText = "0.50";
constexpr const char* kRawMaxText = "2.00";
constexpr int kRawScale = 100;
constexpr int kTextMaxLength = 8;

// The groups the recorder language governs: its own list, the sound types and the drive-assist rows.
constexpr int kLanguageGroup = 18;
constexpr int kSoundTypeGroup = 11;
constexpr int kFirstDriveAssistGroup = 5, kLastDriveAssistLevelGroup = 7, kDriveAssistGroup = 8;

// The seven parts of a date and a time.
constexpr int kYearHigh = 0, kYearLow = 1, kMonth = 2, kDay = 3, kHour = 4, kMinute = 5, kSecond = 6;
// This is also the length of the collector's parts array; the two must change together.
constexpr int kDateTimeParts = 7;

bool IsDatePart(uint32_t kind) { return kind == kSettingDatePart || kind == kSettingTimePart; }

// Messages whose check runs before they act: a typed character or a key coming up, except Backspace.
bool IsCheckedKeyMessage(const QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  // Backspace is exempt so that a text the checks would refuse can still be shortened.
  if (key->key() == Qt::Key_Backspace) return false;
  // characters only: Tab and Enter belong to the dialog
  return event->type() == QEvent::KeyRelease || (!key->text().isEmpty() && key->text()[0].isPrint());
}

}  // namespace

CSettingCtrl::CSettingCtrl(QWidget* parent) : CellControlList(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  // The height follows the screen's resolution: 22 at 96 dpi, 33 at 144 dpi. The lower bound of 1
  // keeps it from becoming zero.
  rowHeight_ = std::max(1, int(std::lround(kRowHeightAt96Dpi * logicalDpiY() / 96.0)));
}

// rows_ holds plain pointers and frees nothing here: the editors are children of the viewport and
// go with it.
CSettingCtrl::~CSettingCtrl() = default;

// Calls visit for each shown record, up to the end record or the end of the table. Records of one
// group must stand together, since a group's start and end are found by comparing ids with the
// neighbours. InitList and LoadValues share this walk so that both arrive at the same row for a
// group.
template <class Visit>
void CSettingCtrl::WalkTable(SettingTable& table, Visit visit) {
  // r counts the rows of shown groups; k the image offset: one per group, and one per date or time part
  int r = 0, k = 0;
  for (size_t i = 0; i < table.size() && table[i].id != kSettingEndId; ++i) {
    sSETTINGELEM& e = table[i];
    const bool first = i == 0 || table[i - 1].id != e.id;
    const bool last = i + 1 >= table.size() || table[i + 1].id != e.id;
    if (e.shown) visit(e, r, k, first);
    if (e.shown && last) ++r;
    // Hidden groups advance k too, but not r. For a choice group of three records followed by a
    // four-part date, the choice records all get k = 0, the date parts get 1, 2, 3 and 4, and the
    // next group starts at 5.
    if (IsDatePart(e.kind) || last) ++k;
  }
}

void CSettingCtrl::InitList(SettingTable& table, const TextCallback& translate) {
  // columns
  clear();
  // The editors belong to the viewport, not to the items, so clear() leaves them alive. They have
  // to be deleted before rows_ drops the only pointers kept to them.
  for (RowEditors& row : rows_) {
    delete row.check;
    delete row.choice;
    delete row.picker;
    delete row.edit;
  }
  rows_.clear();
  setColumnCount(int(std::size(kColumns)));
  QStringList titles;
  for (const ColumnSpec& c : kColumns) titles << (c.textId ? QString::fromStdString(GetLangString(c.textId)) : c.title);
  setHeaderLabels(titles);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::Fixed);
  for (int c = 0; c < int(std::size(kColumns)); ++c) {
    setColumnWidth(c, kColumns[c].width);
    // A hidden column still stores its item text, which is how the small numbers stay with their
    // row.
    setColumnHidden(c, kColumns[c].width == 0);
    headerItem()->setTextAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
  }
  // rows and their editors
  collector_ = {};
  voices_[0].clear();
  voices_[1].clear();
  WalkTable(table, [&](sSETTINGELEM& e, int r, int k, bool first) {
    // A record with a name opens a new row. Row numbers stay in step with r as long as each shown
    // group has exactly one named record, its first.
    if (e.name && *e.name) {
      auto* item = new QTreeWidgetItem;
      item->setText(kItemColumn, QString::fromStdString(Translated(translate, e.name)));
      item->setSizeHint(kItemColumn, QSize(0, rowHeight_));
      addTopLevelItem(item);
      // rows_ grows with the items, so an item's row number is also a valid index into rows_.
      rows_.resize(size_t(topLevelItemCount()));
    }
    if (r >= int(rows_.size())) return;  // a group without a name has no row
    if (first) CreateRowEditor(e, r);
    AddRowChoice(r, e, k, translate);
  });
  // a date or a time the table left unfinished
  if (collector_.state != 0) {
    // A state other than 0 means that the parts stopped short of seven, so ApplyDateTime never ran
    // for them. The collector is emptied afterwards so that the leftover cannot mix with the next
    // load.
    ShowMessageBox(this, GetLangString(kIncompleteDateTime), QApplication::applicationName().toStdString(),
                   MB_OK | MB_ICONERROR);
    collector_ = {};
  }
  if (QTreeWidgetItem* top = topLevelItem(0)) {
    setCurrentItem(top);
    top->setSelected(true);
  }
  setFocus();
  // The editors are placed only now, when all the rows they are measured against exist.
  MoveRowControls();
}

// Runs once per group, on its first record, which decides the editor kind for the whole row. Later
// records of the group only add choices or values through AddRowChoice. The control ids are the
// kind's base plus the group id, so group 18's choice list is 519.
void CSettingCtrl::CreateRowEditor(const sSETTINGELEM& record, int row) {
  RowEditors& r = rows_[size_t(row)];
  r.kind = record.kind;
  r.group = record.id;
  QWidget* host = viewport();
  auto makeChoice = [&] {
    auto* choice = new QComboBox(host);
    SetDlgCtrlID(choice, kChoiceIdBase + record.id);
    const int group = record.id;
    // QComboBox emits activated only for a choice made by the user. Code that calls
    // setCurrentIndex must therefore do the follow-up itself, with PlaceRow or RefreshVoiceList.
    connect(choice, &QComboBox::activated, this, [this, group] { OnSelchangeCombo(kChoiceIdBase + group); });
    return choice;
  };
  auto makeEdit = [&](EditFilter filter, bool digitsOnly) {
    auto* edit = new QLineEdit(host);
    SetDlgCtrlID(edit, kEditIdBase + record.id);
    if (filter != EditFilter::Text) edit->setAlignment(Qt::AlignRight);
    if (digitsOnly) edit->setValidator(new QIntValidator(0, INT_MAX, edit));
    // The filter kind travels with the widget as a property, so eventFilter can tell which check
    // applies without searching rows_.
    edit->setProperty(kFilterProperty, int(filter));
    edit->installEventFilter(this);
    return edit;
  };
  switch (record.kind) {
    case kSettingCheck:
      r.check = new QCheckBox(kCheckCaption, host);
      SetDlgCtrlID(r.check, kCheckIdBase + record.id);
      break;  // its clicks need no answer
    case kSettingChoice: r.choice = makeChoice(); break;
    case kSettingDatePart:
    // The picker's first record makes the widget; the row's other parts only feed the collector.
    case kSettingTimePart: {
      const bool date = record.kind == kSettingDatePart;
      r.picker = new CDateTimeCtrl(date ? CDateTimeCtrl::Shows::Date : CDateTimeCtrl::Shows::Time, host);
      const int id = (date ? kDatePickerIdBase : kTimePickerIdBase) + record.id;
      SetDlgCtrlID(r.picker, id);
      connect(r.picker, &CDateTimeCtrl::DateTimeChanged, this, [this, id] { OnDateTimeChange(id); });
      break;
    }
    case kSettingNumber: r.edit = makeEdit(EditFilter::RawValue, true); break;
    case kSettingText: r.edit = makeEdit(EditFilter::Text, false); break;
    case kSettingLevel:
      r.choice = makeChoice();
      r.edit = makeEdit(EditFilter::RawValue, false);
      break;
    default: break;
  }
  for (QWidget* w : std::initializer_list<QWidget*>{r.check, r.choice, r.picker, r.edit})
    if (w) w->setFont(font());
}

bool CSettingCtrl::IsDefaultOfMode(const sSETTINGELEM& record) const {
  return (mode_ == 0 ? record.defaultMode0 : record.defaultMode1) != 0;
}

std::string CSettingCtrl::Translated(const TextCallback& translate, const char* text) {
  const std::string plain = text ? text : "";
  return translate ? translate(plain) : plain;
}

// Adds one record to its row and, if it is the default, selects it and notes it in the hidden
// default column. What is noted depends on the kind: an item index for choice and level rows, the
// value code for check and number rows, and 0 for text rows. ResetDefaults must read it back in
// the same sense.
void CSettingCtrl::AddRowChoice(int row, sSETTINGELEM& e, int offset, const TextCallback& translate) {
  RowEditors& r = rows_[size_t(row)];
  const bool isDefault = IsDefaultOfMode(e);
  int index = offset;
  switch (e.kind) {
    case kSettingCheck:
      if (isDefault && r.check) {
        // Code 0 ticks the box. The code itself is noted, and ResetDefaults repeats the same
        // comparison with 0.
        r.check->setChecked(e.valueCode == 0);
        SetHidden(row, kDefValueColumn, e.valueCode);
      }
      break;
    case kSettingChoice:
      if (*e.choiceText && r.choice) {
        const std::string text = Translated(translate, e.choiceText);
        r.choice->addItem(QString::fromStdString(text), int(e.valueCode));
        if (e.defaultMode0) {
          const int item = r.choice->count() - 1;
          r.choice->setCurrentIndex(item);
          SetHidden(row, kDefValueColumn, item);
          // The language's item index serves as the mode, so records that come later in the walk
          // take their defaults from the new mode.
          if (e.id == kLanguageGroup) mode_ = item;
        }
        if (e.id == kSoundTypeGroup) AddVoiceChoice(e, text);
      }
      break;
    case kSettingDatePart:
    case kSettingTimePart:
      // the first part of the date and of the time name the row
      if (collector_.state == kYearHigh || collector_.state == kHour) {
        // This has to precede CollectDateTime, which advances the state. Each part has its own
        // offset, and the row keeps that of its first one: state 0 for the date row and state 4
        // for the time row.
        SetHidden(row, kIdColumn, e.id);
        SetHidden(row, kIndexColumn, offset);
      }
      CollectDateTime(row, e.valueCode);
      break;
    case kSettingNumber:
      if (isDefault && r.edit) {
        r.edit->setText(QString::fromUtf8(e.choiceText));
        SetHidden(row, kDefValueColumn, e.valueCode);
      }
      break;
    case kSettingText:
      if (isDefault && r.edit) {
        r.edit->setText(QString::fromUtf8(e.choiceText));
        SetHidden(row, kDefValueColumn, 0);
      }
      index = offset + 6;
      break;
    case kSettingLevel:
      if (*e.choiceText && r.choice) {
        r.choice->addItem(QString::fromStdString(Translated(translate, e.choiceText)), int(e.valueCode));
        if (isDefault) {
          const int item = r.choice->count() - 1;
          r.choice->setCurrentIndex(item);
          SetHidden(row, kDefValueColumn, item);
        }
      }
      break;
    default: break;
  }
  // The flag goes into the caller's table, so loading that table again unchanged selects the
  // defaults.
  e.current = isDefault ? 1 : 0;
  SetHidden(row, kTypeColumn, int(e.kind));
  if (!IsDatePart(e.kind)) {
    SetHidden(row, kIdColumn, e.id);
    SetHidden(row, kIndexColumn, index);
  }
}

// Keeps the sound choices of both modes, already translated, so that RefreshVoiceList can refill
// the list without the table. The first list takes every choice, the second only those marked for
// it, and each carries its own mode's default flag.
void CSettingCtrl::AddVoiceChoice(const sSETTINGELEM& e, const std::string& text) {
  voices_[0].push_back({text, e.valueCode, uint8_t(e.defaultMode0 ? 1 : 0)});
  if (e.secondList) voices_[1].push_back({text, e.valueCode, uint8_t(e.defaultMode1 ? 1 : 0)});
}

// Parts must arrive in the order year high, year low, month, day, hour, minute, second. The
// seventh comes from the time row, so the date row is taken to be the one directly above it.
// Emptying the collector then keeps the state within the array for the next date.
void CSettingCtrl::CollectDateTime(int row, uint8_t value) {
  collector_.parts[collector_.state++] = value;
  if (collector_.state < kDateTimeParts) return;
  ApplyDateTime(row - 1, row);
  collector_ = {};
}

void CSettingCtrl::ApplyDateTime(int dateRow, int timeRow) {
  const uint8_t* p = collector_.parts;
  // The year comes as two bytes: 7 and 232 give 7 x 256 + 232 = 2024. A high byte of 0, or an
  // impossible date or time, makes the pickers show the current moment instead.
  const QDate date(p[kYearHigh] * 256 + p[kYearLow], p[kMonth], p[kDay]);
  const QTime time(p[kHour], p[kMinute], p[kSecond]);
  const QDateTime value = p[kYearHigh] != 0 && date.isValid() && time.isValid() ? QDateTime(date, time)
                                                                                 : QDateTime::currentDateTime();
  // both are left without a value: a date or time is only taken when the person ticks it
  for (int row : {dateRow, timeRow})
    if (CDateTimeCtrl* picker = RowPicker(row)) {
      picker->SetTime(std::nullopt);
      picker->SetShownTime(value);
    }
}

void CSettingCtrl::LoadValues(SettingTable& table, const TextCallback& translate) {
  collector_ = {};
  WalkTable(table, [&](sSETTINGELEM& e, int r, int, bool) {
    if (r < int(rows_.size())) SetRowValue(r, e, translate);
  });
  // The sound list is refilled after the walk, because the language row may come after the sound
  // row in the table. Passing false keeps the sound just loaded, if the chosen language offers it.
  RefreshVoiceList(false);
}

void CSettingCtrl::SetRowValue(int row, const sSETTINGELEM& e, const TextCallback& translate) {
  RowEditors& r = rows_[size_t(row)];
  auto selectByText = [&] {
    if (!r.choice) return;
    // The first item that begins with the text wins, so a choice whose text is the start of an
    // earlier item's would select that earlier one.
    const int item = r.choice->findText(QString::fromStdString(Translated(translate, e.choiceText)),
                                        Qt::MatchStartsWith);  // not case-sensitive, as the list's search
    if (item >= 0) r.choice->setCurrentIndex(item);
  };
  switch (e.kind) {
    case kSettingCheck:
      if (e.current && r.check) r.check->setChecked(e.valueCode == 0);
      break;
    case kSettingChoice:
      if (e.current) selectByText();
      break;
    case kSettingDatePart:
    case kSettingTimePart: CollectDateTime(row, e.valueCode); break;
    case kSettingNumber:
      if (r.edit) r.edit->setText(QString::number(e.valueCode));
      break;
    case kSettingText:
      if (r.edit) {
        std::u16string units;
        // The text is stored as UTF-16 with the low byte first: 0x42 then 0x30 gives 0x3042.
        // Reading stops at a zero unit, and an odd last byte is ignored. If nothing was read, the
        // edit keeps its text.
        for (size_t i = 0; i + 1 < e.text.size(); i += 2) {
          const char16_t u = char16_t(e.text[i] | (e.text[i + 1] << 8));
          if (u == 0) break;
          units.push_back(u);
        }
        if (!units.empty()) r.edit->setText(QString::fromStdU16String(units));
      }
      break;
    case kSettingLevel:
      // The raw value is in hundredths, so 115 is shown as "1.15"; 0 means there is none and
      // leaves the edit alone.
      if (e.rawValue != 0 && r.edit) r.edit->setText(QString::asprintf("%.2f", e.rawValue / double(kRawScale)));
      if (e.current) {
        selectByText();
        // Selecting from code does not reach OnSelchangeCombo, so the raw-value edit has to be
        // brought in line with the new choice here.
        PlaceRow(row);
      }
      break;
    default: break;
  }
}

// Fills only the field that belongs to the row's kind; the others keep their initial values. A row
// out of range gives an untouched result. A picker without a value leaves its date or time field
// unset, and a list with nothing selected gives 0.
sSETTINGVALUE CSettingCtrl::GetRowValue(int row) const {
  sSETTINGVALUE v;
  if (row < 0 || row >= int(rows_.size())) return v;
  const RowEditors& r = rows_[size_t(row)];
  const int kind = GetRowType(row);
  v.index = uint32_t(GetRowIndex(row));
  v.id = uint32_t(GetRowId(row));
  v.kind = kind;
  auto chosenData = [&] { return r.choice && r.choice->currentIndex() >= 0 ? r.choice->currentData().toUInt() : 0u; };
  switch (kind) {
    // A ticked box is reported as 1, the reverse of the table's value code, where 0 ticks it.
    case kSettingCheck: v.check = r.check && r.check->isChecked() ? 1 : 0; break;
    case kSettingChoice: v.data = chosenData(); break;
    case kSettingDatePart:
      if (auto t = r.picker ? r.picker->GetTime() : std::nullopt) {
        const QDate d = t->date();
        // The year is split as the table holds it: 2024 becomes 7 and 232.
        v.date = {uint8_t(d.year() >> 8), uint8_t(d.year() & 0xFF), uint8_t(d.month()), uint8_t(d.day())};
      }
      break;
    case kSettingTimePart:
      if (auto t = r.picker ? r.picker->GetTime() : std::nullopt) {
        const QTime tm = t->time();
        v.time = {uint8_t(tm.hour()), uint8_t(tm.minute()), uint8_t(tm.second())};
      }
      break;
    case kSettingNumber:
    case kSettingText:
      // The limit counts UTF-16 units before the conversion, so the UTF-8 result can be longer
      // than 260 bytes.
      if (r.edit) v.text = r.edit->text().left(260).toStdString();
      break;
    case kSettingLevel:
      v.data = chosenData();
      // The edit counts only while the raw-value choice is selected; with another choice v.text
      // stays empty, whatever was typed earlier.
      if (v.data == kRawValueChoiceCode && r.edit) {
        // truncated toward zero: 1.15 x 100 lies just below 115 in double arithmetic and gives 114
        const double scaled = std::trunc(LeadingNumber(r.edit->text()) * kRawScale);
        v.text = std::to_string(static_cast<long long>(scaled));
      }
      break;
    default: v.kind = kSettingUnknownKind; break;
  }
  return v;
}

void CSettingCtrl::ResetDefaults() {
  for (int row = 0; row < int(rows_.size()); ++row) {
    RowEditors& r = rows_[size_t(row)];
    const int defValue = HiddenNumber(row, kDefValueColumn);
    switch (GetRowType(row)) {
      case kSettingCheck:
        if (r.check) r.check->setChecked(defValue == 0);
        break;
      case kSettingChoice:
        // A row for which no default was noted reads as 0 here and goes to its first item.
        if (r.choice) r.choice->setCurrentIndex(defValue);
        break;
      case kSettingNumber:
        if (r.edit) r.edit->setText(QString::number(defValue));
        break;
      case kSettingText:
        if (r.edit) r.edit->clear();
        break;
      case kSettingLevel:
        if (r.choice) r.choice->setCurrentIndex(defValue);
        PlaceRow(row);
        break;
      default: break;
    }
  }
  // This comes last, because the language row may just have changed, and the sound list must then
  // be rebuilt for that language with its own default.
  RefreshVoiceList(true);
}

// Brings mode_, the sound list and the drive-assist rows in line with the language row; it does
// nothing unless both the language and the sound row have a choice list. With selectDefaults the
// mode's default sound is chosen; otherwise the present one is looked up by text in the new list.
void CSettingCtrl::RefreshVoiceList(bool selectDefaults) {
  const int languageRow = FindRowById(kLanguageGroup);
  const int soundRow = FindRowById(kSoundTypeGroup);
  if (languageRow < 0 || soundRow < 0 || !RowChoice(languageRow) || !RowChoice(soundRow)) return;
  mode_ = RowChoice(languageRow)->currentIndex() == 1 ? 1 : 0;
  QComboBox* sound = RowChoice(soundRow);
  // The text has to be saved before clear() empties the list. An index would not do, since the two
  // modes' lists can differ in length.
  const QString remembered = selectDefaults ? QString() : sound->currentText();
  sound->clear();
  for (const sVOICESETELEM& v : voices_[mode_]) {
    sound->addItem(QString::fromStdString(v.text), int(v.valueCode));
    if (selectDefaults && v.isDefault) sound->setCurrentIndex(sound->count() - 1);
  }
  if (!selectDefaults) {
    const int item = sound->findText(remembered, Qt::MatchStartsWith);
    if (item >= 0) sound->setCurrentIndex(item);
  }
  // the drive assist works only while the recorder speaks Japanese
  const bool enable = mode_ == 0;
  for (int g = kFirstDriveAssistGroup; g <= kDriveAssistGroup; ++g) {
    const int row = FindRowById(g);
    if (row < 0) continue;
    if (QComboBox* choice = RowChoice(row)) choice->setEnabled(enable);
    // Groups 5 to 7 also have a raw-value edit to switch; for group 8 only the choice list is
    // switched.
    if (g <= kLastDriveAssistLevelGroup)
      if (QLineEdit* edit = RowEdit(row)) edit->setEnabled(enable);
  }
}

void CSettingCtrl::OnSelchangeCombo(int id) {
  const int group = id - kChoiceIdBase;
  const int row = FindRowById(group);
  if (row >= 0 && rows_[size_t(row)].kind == kSettingLevel) {
    PlaceRow(row);
  } else if (group == kLanguageGroup) {
    RefreshVoiceList(true);
  }
}

void CSettingCtrl::OnDateTimeChange(int id) {
  // a date and the time after it are one value: ticking, clearing or changing one carries over
  const bool fromDate = id < kTimePickerIdBase;
  const int row = FindRowById(id - (fromDate ? kDatePickerIdBase : kTimePickerIdBase));
  CDateTimeCtrl* from = RowPicker(row);
  CDateTimeCtrl* to = RowPicker(fromDate ? row + 1 : row - 1);
  // An unknown id gives row -1, for which RowPicker returns null, so the call ends here.
  if (!from || !to) return;
  to->SetTime(from->GetTime());
}

int CSettingCtrl::FindRowById(int id) const {
  for (int row = 0; row < int(rows_.size()); ++row)
    if (GetRowId(row) == id) return row;
  return -1;
}

void CSettingCtrl::ShowRowControls(int row, int kind, bool show) {
  if (row < 0 || row >= int(rows_.size())) return;
  const RowEditors& r = rows_[size_t(row)];
  // Nothing changes unless the given kind is the one the row was built with.
  for (QWidget* w : std::initializer_list<QWidget*>{r.check, r.choice, r.picker, r.edit})
    if (w && rows_[size_t(row)].kind == uint32_t(kind)) w->setVisible(show);
}

void CSettingCtrl::SetValueText(int row, const QString& text) {
  if (QTreeWidgetItem* item = topLevelItem(row)) item->setText(kValueColumn, text);
}

QCheckBox* CSettingCtrl::RowCheck(int row) const {
  return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].check : nullptr;
}
QComboBox* CSettingCtrl::RowChoice(int row) const {
  return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].choice : nullptr;
}
CDateTimeCtrl* CSettingCtrl::RowPicker(int row) const {
  return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].picker : nullptr;
}
QLineEdit* CSettingCtrl::RowEdit(int row) const {
  return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].edit : nullptr;
}

int CSettingCtrl::FilteredEditCount() const {
  int count = 0;
  for (const RowEditors& r : rows_)
    if (r.edit && FilterOf(r.edit) != EditFilter::None) ++count;
  return count;
}

void CSettingCtrl::UpdateLangText() {
  // Until InitList has set the columns there may be no value heading to change.
  if (columnCount() <= kValueColumn) return;
  headerItem()->setText(kItemColumn, QString::fromStdString(GetLangString(kItemTitle)));
  headerItem()->setText(kValueColumn, QString::fromStdString(GetLangString(kValueTitle)));
}

bool CSettingCtrl::ShowsRawValue(const QComboBox* choice) {
  return choice && choice->currentIndex() >= 0 && choice->currentData().toUInt() == kRawValueChoiceCode;
}

void CSettingCtrl::PlaceRow(int row) {
  QTreeWidgetItem* item = topLevelItem(row);
  if (!item) return;
  const RowEditors& r = rows_[size_t(row)];
  const QRect valueCell = visualRect(indexFromItem(item, kValueColumn));
  for (QWidget* w : std::initializer_list<QWidget*>{r.check, r.choice, r.picker})
    if (w) PlaceOnCell(w, valueCell);
  if (!r.edit) return;
  // A level row uses both cells: its choice list stays in the value column and its raw-value edit
  // goes to the detail column, depending on whether the raw-value choice is selected.
  if (r.kind == kSettingLevel)
    PlaceOnCell(r.edit, visualRect(indexFromItem(item, kDetailColumn)), ShowsRawValue(r.choice));
  else
    PlaceOnCell(r.edit, valueCell);
}

void CSettingCtrl::PlaceCellControls() {
  for (int row = int(rows_.size()) - 1; row >= 0; --row) PlaceRow(row);
}

int CSettingCtrl::HiddenNumber(int row, int column) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  // A missing row and an empty cell both read as 0, so a 0 from here does not prove that a value
  // was stored.
  return item ? item->text(column).toInt() : 0;
}

void CSettingCtrl::SetHidden(int row, int column, int value) {
  if (QTreeWidgetItem* item = topLevelItem(row)) item->setText(column, QString::number(value));
}

CSettingCtrl::EditFilter CSettingCtrl::FilterOf(const QObject* edit) {
  // A widget without the property yields 0, which is EditFilter::None.
  return EditFilter(edit->property(kFilterProperty).toInt());
}

void CSettingCtrl::Warn(uint32_t textId) {
  ShowMessageBox(this, GetLangString(textId), GetLangString(kWarningCaption), MB_OK | MB_ICONWARNING);
}

// Returns true if the text may stand; otherwise it puts in a limit value, warns and returns false,
// so that eventFilter drops the key. For "1.50", a typed 5 passes on its press, since the check
// sees the text before it; on the release the text is "1.505", five characters, and becomes
// "2.00".
bool CSettingCtrl::CheckRawValueText(QLineEdit* edit) {
  // A typed character would replace the selection, so the present text is not judged.
  if (edit->hasSelectedText()) return true;
  const QString text = edit->text();
  auto refuse = [&](const char* replacement, uint32_t message) {
    edit->setText(replacement);  // the text first, so that the box's focus change finds it valid
    Warn(message);
    return false;
  };
  if (text.size() > kRawTextMaxLength) return refuse(kRawMaxText, kTooLong);
  if (!IsNumberText(text)) return refuse(kRawMaxText, kInvalidValue);
  const double value = LeadingNumber(text);
  if (value < kRawMin) return refuse(kRawMinText, kTooSmall);
  if (value > kRawMax) return refuse(kRawMaxText, kTooLarge);
  return true;
}

bool CSettingCtrl::CheckTextLength(QLineEdit* edit) {
  // Eight characters pass, so a ninth can still go in on its press; the check on its release then
  // finds nine and clears the edit.
  if (edit->hasSelectedText() || edit->text().size() <= kTextMaxLength) return true;
  edit->clear();
  Warn(kTooLong);
  return false;
}

bool CSettingCtrl::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  const EditFilter filter = edit ? FilterOf(edit) : EditFilter::None;
  if (filter == EditFilter::RawValue) {
    // The result is ignored on purpose: the edit still has to receive its loss of focus, even when
    // the text was replaced.
    if (event->type() == QEvent::FocusOut) CheckRawValueText(edit);
    // Returning true stops the key before the edit sees it, so a refused character is not added to
    // the replacement text.
    if (IsCheckedKeyMessage(event) && !CheckRawValueText(edit)) return true;
  } else if (filter == EditFilter::Text) {
    if (IsCheckedKeyMessage(event) && !CheckTextLength(edit)) return true;
  }
  return CellControlList::eventFilter(watched, event);
}

}  // namespace controls
