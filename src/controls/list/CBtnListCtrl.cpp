/*
 * Real check boxes and line edits are laid over the cells of a list, as children of its viewport.
 * Init creates them once and keeps them in two vectors indexed by row, where null means that the
 * row has no such control. The row accessors look them up through RowCheck and RowEdit, which also
 * answer null for a row out of range. Header drags and section resizes place the controls again,
 * and key presses in the marked edits pass through FilterCharacter before the edit receives them.
 */
#include "controls/list/CBtnListCtrl.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "controls/dialog/MessageBox.h"
#include "controls/dialog/Window.h"
#include "controls/list/NumberText.h"
#include "storage/cardwriter/UiServices.h"

namespace controls {
namespace {

// string ids
constexpr uint32_t kColumnTitles[] = {209, 210, 211};           // "Select", "Kind", "Threshold(G)"
constexpr uint32_t kRowNames[] = {190, 164, 165, 167, 166, 177};  // the crash-mark kinds
constexpr uint32_t kWarningCaption = 147;
constexpr uint32_t kTooLong = 220, kInvalidValue = 189;

constexpr int kCheckColumn = 0, kNameColumn = 1, kEditColumn = 2;
constexpr int kCheckInset = 20;  // the box begins 20 pixels into its cell and ends at x 50
constexpr int kCheckRight = 50;
constexpr int kMaxTypedLength = 4;
constexpr const char* kFilteredProperty = "krb.btnListFiltered";

// Both roles are set because a check box paints its background from Window and an edit from Base.
// Without autoFillBackground the row beneath would show through the check box.
void MakeWhite(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, Qt::white);
  p.setColor(QPalette::Base, Qt::white);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

bool IsDigitOrStop(QChar c) { return (c >= '0' && c <= '9') || c == '.'; }

}  // namespace

CBtnListCtrl::CBtnListCtrl(QWidget* parent) : CellControlList(parent) {
  // Mouse events of a header arrive at its viewport, so a filter on the header itself would not
  // see the divider being pressed.
  header()->viewport()->installEventFilter(this);
  connect(header(), &QHeaderView::sectionResized, this, [this] { RepositionChildren(); });
}

CBtnListCtrl::~CBtnListCtrl() {
  filter_ = nullptr;
  callback_ = nullptr;
}

int CBtnListCtrl::ColumnWidth(int column) const {
  switch (column) {
    case 0: return 50;
    case 2: return 80;
    case 3: return 70;
    default: return 200;
  }
}

void CBtnListCtrl::Init(const std::vector<QString>& titles, const std::vector<QString>& rows, RowFilter filter,
                        ClickCallback callback) {
  rowCount_ = int(rows.size());
  columnCount_ = int(titles.size());
  filter_ = std::move(filter);
  callback_ = std::move(callback);
  // columns
  setColumnCount(columnCount_);
  setHeaderLabels(QStringList(titles.begin(), titles.end()));
  // A stretched last section would ignore the width set for it below.
  header()->setStretchLastSection(false);
  for (int c = 0; c < columnCount_; ++c) {
    setColumnWidth(c, ColumnWidth(c));
    headerItem()->setTextAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
  }
  // rows and their controls
  checks_.assign(size_t(rowCount_), nullptr);
  edits_.assign(size_t(rowCount_), nullptr);
  int filtered = 0;
  for (int r = 0; r < rowCount_; ++r) {
    auto* item = new QTreeWidgetItem;
    item->setText(kNameColumn, rows[size_t(r)]);
    // The row takes its height from this hint; the column widths are set explicitly above.
    item->setSizeHint(kCheckColumn, QSize(0, kRowHeight));
    addTopLevelItem(item);
    auto* check = new QCheckBox(viewport());
    SetDlgCtrlID(check, kFirstChildId + r);
    check->setFont(font());
    if (r < kMaxRows) MakeWhite(check);
    const int id = kFirstChildId + r;
    // The clicked signal does not come from setChecked, so SetCheck can fill the list without
    // running the owner's callback.
    connect(check, &QCheckBox::clicked, this, [this, id] {
      if (id < kFirstChildId + kMaxRows) OnCheckClicked(id);
    });
    checks_[size_t(r)] = check;
    // An excluded row keeps its check box and leaves its entry in edits_ null. The filter is asked
    // here only, so a later change in its answer has no effect.
    if (filter_ && filter_(r)) continue;
    auto* edit = new QLineEdit(viewport());
    // Edit ids follow the check box ids: with six rows the boxes have 301 to 306 and the edits 307
    // to 312.
    SetDlgCtrlID(edit, kFirstChildId + rowCount_ + r);
    edit->setAlignment(Qt::AlignRight);
    edit->setFont(font());
    if (kFirstChildId + rowCount_ + r < kFirstChildId + kMaxRows) MakeWhite(edit);
    // This counts edits created, not rows, so an excluded row does not use up one of the five. The
    // property is how eventFilter recognises a filtered edit.
    if (filtered < kFilteredEdits) {
      edit->setProperty(kFilteredProperty, true);
      edit->installEventFilter(this);
      ++filtered;
    }
    edits_[size_t(r)] = edit;
  }
  RepositionChildren();
}

QCheckBox* CBtnListCtrl::RowCheck(int row) const {
  return row >= 0 && row < int(checks_.size()) ? checks_[size_t(row)] : nullptr;
}

QLineEdit* CBtnListCtrl::RowEdit(int row) const {
  return row >= 0 && row < int(edits_.size()) ? edits_[size_t(row)] : nullptr;
}

int CBtnListCtrl::GetCheck(int row) const {
  QCheckBox* box = RowCheck(row);
  return box && box->isChecked() ? 1 : 0;
}

void CBtnListCtrl::SetCheck(int row, int state) {
  if (QCheckBox* box = RowCheck(row)) {
    box->setChecked(state != 0);
    box->setText(QString());
  }
}

QString CBtnListCtrl::GetEditText(int row) const {
  QLineEdit* edit = RowEdit(row);
  return edit ? edit->text() : QString();
}

void CBtnListCtrl::SetEditText(int row, const QString& text) {
  if (QLineEdit* edit = RowEdit(row)) edit->setText(text);
}

void CBtnListCtrl::EnableEdits(bool enable) {
  for (QLineEdit* edit : edits_)
    if (edit) edit->setEnabled(enable);
}

void CBtnListCtrl::SetColumnText(int column, const QString& text) {
  if (column >= 0 && column < columnCount()) headerItem()->setText(column, text);
}

void CBtnListCtrl::SetRowText(int row, const QString& text) {
  if (QTreeWidgetItem* item = topLevelItem(row)) item->setText(kNameColumn, text);
}

// The string at each position goes to the column or row of the same index, replacing what Init was
// given. A list with fewer columns or rows ignores the surplus strings.
void CBtnListCtrl::UpdateLangText() {
  for (int c = 0; c < int(std::size(kColumnTitles)); ++c)
    SetColumnText(c, QString::fromStdString(GetLangString(kColumnTitles[c])));
  for (int r = 0; r < int(std::size(kRowNames)); ++r) SetRowText(r, QString::fromStdString(GetLangString(kRowNames[r])));
}

void CBtnListCtrl::SetEditTextAndItem(int row, const QString& text) {
  SetEditText(row, text);
  // The item's own text in column 3 is set even when the row has no edit.
  if (QTreeWidgetItem* item = topLevelItem(row)) item->setText(3, text);
}

// Searches the check boxes only, so an edit's id or an unknown one gives 0, the same answer as an
// unticked box.
int CBtnListCtrl::GetCheckById(int id) const {
  for (QCheckBox* box : checks_)
    if (box && GetDlgCtrlID(box) == id) {
      box->setText(QString());
      return box->isChecked() ? 1 : 0;
    }
  return 0;
}

void CBtnListCtrl::OnCheckClicked(int id) {
  const int row = id - kFirstChildId;
  QCheckBox* box = RowCheck(row);
  if (!box) return;
  box->setText(QString());
  // Unticking a box calls nothing, and neither does ticking one in a row without an edit. The
  // callback's result is not used.
  if (box->isChecked() && callback_ && RowEdit(row)) callback_(row, RowEdit(row)->text());
}

void CBtnListCtrl::PlaceRow(int row) {
  QTreeWidgetItem* item = topLevelItem(row);
  if (!item) return;
  // visualRect answers in viewport coordinates, which are also those of the controls because the
  // viewport is their parent.
  QRect checkCell = visualRect(indexFromItem(item, kCheckColumn));
  checkCell.setLeft(checkCell.left() + kCheckInset);
  // QRect's right edge is inclusive: a cell that begins at x 0 gives a box from 20 to 49, 30
  // pixels wide.
  checkCell.setRight(kCheckRight - 1);
  checkCell.setBottom(checkCell.bottom() - 1);
  PlaceOnCell(RowCheck(row), checkCell);
  if (QLineEdit* edit = RowEdit(row)) {
    QRect editCell = visualRect(indexFromItem(item, kEditColumn));
    editCell.setBottom(editCell.bottom() - 1);
    PlaceOnCell(edit, editCell);
  }
}

void CBtnListCtrl::PlaceCellControls() {
  for (int r = 0; r < rowCount_; ++r) PlaceRow(r);
}

void CBtnListCtrl::Warn(uint32_t textId) {
  ShowMessageBox(this, GetLangString(textId), GetLangString(kWarningCaption), MB_OK | MB_ICONWARNING);
}

// True when the character may reach the edit.
bool CBtnListCtrl::FilterCharacter(QLineEdit* edit, const QKeyEvent* key) {
  // copy, paste, cut and Backspace are never filtered
  if (key->key() == Qt::Key_Backspace || key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste) ||
      key->matches(QKeySequence::Cut))
    return true;
  // A selection will be replaced by the typed character, so the length does not matter then. With
  // "1.25" and nothing selected, a fifth character is refused. Pasted text and SetEditText do not
  // pass this limit.
  if (!edit->hasSelectedText() && edit->text().size() >= kMaxTypedLength) {
    Warn(kTooLong);
    return false;
  }
  // This tests the text as it stands before the key is inserted. If a paste left something that is
  // not a number, further characters are refused until it is corrected, which Backspace can do
  // because it returned above.
  if (!IsNumberText(edit->text())) {
    Warn(kInvalidValue);
    return false;
  }
  // One key event can carry several characters, and a single wrong one refuses them all.
  for (QChar c : key->text())
    if (!IsDigitOrStop(c)) {
      Warn(kInvalidValue);
      return false;
    }
  return true;
}

bool CBtnListCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == header()->viewport()) {
    // a column divider dragged: the controls follow, and the drag is tracked while the button is down
    if (event->type() == QEvent::MouseButtonPress) {
      // Placing the controls on press and on release brackets the drag; between the two,
      // sectionResized moves them.
      RepositionChildren();
      tracking_ = true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      RepositionChildren();
      tracking_ = false;
    }
  } else if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edit->property(kFilteredProperty).toBool()) {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<const QKeyEvent*>(event);
      // only characters reach the filter: Tab and Enter belong to the dialog
      if (!key->text().isEmpty() && (key->text()[0].isPrint() || key->modifiers() & Qt::ControlModifier) &&
          !FilterCharacter(edit, key))
        return true;
    }
  }
  // Header events are only observed and still go on from here, as do accepted keys. A refused key
  // has already returned true, which keeps it from the edit.
  return CellControlList::eventFilter(watched, event);
}

}  // namespace controls
