// The tool box's button list: a report list whose rows carry real controls, a check box in the first
// column and, unless the owner excludes the row, a small number edit in the third. The controls stay
// on their cells while the list scrolls and its columns are dragged, typing into the edits is
// filtered, and the owner reads each row's check state and edit text.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "controls/list/CellControlList.h"

class QCheckBox;
class QLineEdit;

namespace controls {

class CBtnListCtrl : public CellControlList {
  Q_OBJECT

 public:
  // Nonzero excludes the row's edit.
  using RowFilter = std::function<int(int row)>;
  // Called when a row's box becomes ticked, with the row and its edit's text.
  using ClickCallback = std::function<int(int row, const QString& editText)>;

  static constexpr int kFirstChildId = 301;
  static constexpr int kMaxRows = 6;  // the ids the list answers for: 301 ... 306
  static constexpr int kRowHeight = 20;
  static constexpr int kFilteredEdits = 5;

  explicit CBtnListCtrl(QWidget* parent = nullptr);
  ~CBtnListCtrl() override;

  // Builds the whole list, once.
  void Init(const std::vector<QString>& titles, const std::vector<QString>& rows, RowFilter filter,
            ClickCallback callback);

  int GetCheck(int row) const;  // 0 for a row without a box
  void SetCheck(int row, int state);
  QString GetEditText(int row) const;  // empty for a row without an edit
  void SetEditText(int row, const QString& text);
  void EnableEdits(bool enable);
  void SetColumnText(int column, const QString& text);
  void SetRowText(int row, const QString& text);
  // Column titles and row names from the string table in the UI language.
  void UpdateLangText();
  void SetEditTextAndItem(int row, const QString& text);
  int GetCheckById(int id) const;

  void RepositionChildren() { PlaceCellControls(); }
  bool IsTracking() const { return tracking_; }
  int GetRowCount() const { return rowCount_; }
  QCheckBox* RowCheck(int row) const;
  QLineEdit* RowEdit(int row) const;

  // A box was clicked (id 301 ...).
  void OnCheckClicked(int id);

 protected:
  void PlaceCellControls() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int ColumnWidth(int column) const;
  void PlaceRow(int row);
  bool FilterCharacter(QLineEdit* edit, const QKeyEvent* key);
  void Warn(uint32_t textId);

  std::vector<QCheckBox*> checks_;
  std::vector<QLineEdit*> edits_;
  bool tracking_ = false;
  int rowCount_ = 0;
  int columnCount_ = 0;
  RowFilter filter_;
  ClickCallback callback_;
};

}  // namespace controls
