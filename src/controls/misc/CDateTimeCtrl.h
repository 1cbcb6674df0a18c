// A date or time picker with a box that says whether it holds a value at all: while the box is clear
// the picker holds no value and its field is greyed. It keeps a whole date and time whichever part
// it shows, so that a date picker and a time picker can hand their values to each other.
#pragma once

#include <QDateTime>
#include <QWidget>
#include <optional>

class QCheckBox;
class QDateTimeEdit;

namespace controls {

class CDateTimeCtrl : public QWidget {
  Q_OBJECT

 public:
  enum class Shows { Date, Time };

  explicit CDateTimeCtrl(Shows shows, QWidget* parent = nullptr);

  // The value, or none while the box is clear.
  std::optional<QDateTime> GetTime() const;
  // A value ticks the box; none clears it and keeps the value shown greyed.
  void SetTime(const std::optional<QDateTime>& value);
  // The value shown, with the box left as it is.
  void SetShownTime(const QDateTime& value);
  QDateTime ShownTime() const;

  QCheckBox* NoValueBox() const { return box_; }
  QDateTimeEdit* Field() const { return field_; }

 signals:
  // The person changed the value or ticked or cleared the box (not sent for SetTime).
  void DateTimeChanged();

 private:
  void UpdateField();

  QCheckBox* box_;
  QDateTimeEdit* field_;
  bool setting_ = false;
};

}  // namespace controls
