// The typed settings list: one row per setting group of a settings table, the group's name in the
// first column and a real control as its value editor in the second (a check box, a choice list, a
// date or time picker, or an edit), plus, for a level group, an edit for a raw threshold in the third.
// It hands each row's value back, loads rows from a parsed table, resets them to their defaults, and
// keeps the sound-type choices and the drive-assist rows in step with the recorder language chosen in
// the list.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/list/CellControlList.h"
#include "storage/recorder/SettingRecords.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace controls {

class CDateTimeCtrl;

class CSettingCtrl : public CellControlList {
  Q_OBJECT

 public:
  // Turns a table text (Japanese) into the UI language's text.
  using TextCallback = std::function<std::string(const std::string&)>;

  // Columns: three shown, four hidden ones that hold a row's small numbers.
  enum Column { kItemColumn, kValueColumn, kDetailColumn, kTypeColumn, kDefValueColumn, kIdColumn, kIndexColumn };
  // Editor ids by kind: the base plus the group id.
  static constexpr int kCheckIdBase = 401, kChoiceIdBase = 501, kDatePickerIdBase = 601, kTimePickerIdBase = 701,
                       kEditIdBase = 801;

  explicit CSettingCtrl(QWidget* parent = nullptr);
  ~CSettingCtrl() override;

  // Builds columns, rows and editors from the table (changing its current flags); translate may be empty.
  void InitList(SettingTable& table, const TextCallback& translate);
  // Sets the editors of every row from the table's current values.
  void LoadValues(SettingTable& table, const TextCallback& translate);
  sSETTINGVALUE GetRowValue(int row) const;
  void ResetDefaults();
  void MoveRowControls() { PlaceCellControls(); }
  void UpdateLangText();
  void RefreshVoiceList(bool selectDefaults);

  int GetHeight() const { return frameGeometry().height(); }
  int GetWidth() const { return frameGeometry().width(); }
  int GetItemCount() const { return topLevelItemCount(); }
  int FindRowById(int id) const;  // -1 when no row has that group
  int GetRowType(int row) const { return HiddenNumber(row, kTypeColumn); }
  int GetRowId(int row) const { return HiddenNumber(row, kIdColumn); }
  int GetRowIndex(int row) const { return HiddenNumber(row, kIndexColumn); }
  void ShowRowControls(int row, int kind, bool show);
  void SetValueText(int row, const QString& text);
  // 0 while the recorder language chosen in the list is Japanese, 1 for English.
  int Mode() const { return mode_; }

  // A row's editors (null where its kind has none).
  QCheckBox* RowCheck(int row) const;
  QComboBox* RowChoice(int row) const;
  CDateTimeCtrl* RowPicker(int row) const;
  QLineEdit* RowEdit(int row) const;
  // Edits whose typing is checked: the raw-value, number and text edits.
  int FilteredEditCount() const;

  // The list's reaction to a choice made in a row's choice list (id 501 + group).
  void OnSelchangeCombo(int id);

 protected:
  // every row from the last to the first
  void PlaceCellControls() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct RowEditors {
    QCheckBox* check = nullptr;
    QComboBox* choice = nullptr;
    CDateTimeCtrl* picker = nullptr;
    QLineEdit* edit = nullptr;  // the number or text edit, or a level row's raw-value edit
    uint32_t kind = 0;
    int group = -1;
  };
  enum class EditFilter { None, RawValue, Text };
  // The date and the time as they arrive part by part from the table.
  struct DateTimeCollector {
    int state = 0;  // parts received: 0 ... 6
    uint8_t parts[7] = {};
  };

  template <class Visit>
  static void WalkTable(SettingTable& table, Visit visit);
  void CreateRowEditor(const sSETTINGELEM& record, int row);
  void AddRowChoice(int row, sSETTINGELEM& record, int offset, const TextCallback& translate);
  void SetRowValue(int row, const sSETTINGELEM& record, const TextCallback& translate);
  void AddVoiceChoice(const sSETTINGELEM& record, const std::string& text);
  // A date or time part into the collector; when the seventh part arrives, both pickers are set.
  void CollectDateTime(int row, uint8_t value);
  void ApplyDateTime(int dateRow, int timeRow);
  void OnDateTimeChange(int id);
  bool CheckRawValueText(QLineEdit* edit);
  bool CheckTextLength(QLineEdit* edit);
  void Warn(uint32_t textId);
  void PlaceRow(int row);
  int HiddenNumber(int row, int column) const;
  void SetHidden(int row, int column, int value);
  bool IsDefaultOfMode(const sSETTINGELEM& record) const;
  static bool ShowsRawValue(const QComboBox* choice);
  static std::string Translated(const TextCallback& translate, const char* text);
  static EditFilter FilterOf(const QObject* edit);

  std::vector<RowEditors> rows_;
  DateTimeCollector collector_;
  std::vector<sVOICESETELEM> voices_[2];
  int mode_ = 0;
  int rowHeight_ = 22;
};

}  // namespace controls
