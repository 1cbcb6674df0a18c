/*
 * Pairs a check box with a date-time field, the box deciding whether GetTime returns a value.
 * Changes in either widget become DateTimeChanged unless setting_ is up, which both setters raise
 * around their own changes. UpdateField enables the field while the box is ticked and greys it
 * otherwise.
 */
#include "controls/misc/CDateTimeCtrl.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>

namespace controls {

CDateTimeCtrl::CDateTimeCtrl(Shows shows, QWidget* parent)
    : QWidget(parent), box_(new QCheckBox(this)), field_(new QDateTimeEdit(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(box_);
  layout->addWidget(field_, 1);
  field_->setDisplayFormat(shows == Shows::Date ? "yyyy/MM/dd" : "HH:mm:ss");
  // Done before the connections below, so filling in the current time emits nothing.
  field_->setDateTime(QDateTime::currentDateTime());
  UpdateField();
  connect(box_, &QCheckBox::toggled, this, [this] {
    UpdateField();
    if (!setting_) emit DateTimeChanged();
  });
  connect(field_, &QDateTimeEdit::dateTimeChanged, this, [this] {
    if (!setting_) emit DateTimeChanged();
  });
}

std::optional<QDateTime> CDateTimeCtrl::GetTime() const {
  if (!box_->isChecked()) return std::nullopt;
  return field_->dateTime();
}

void CDateTimeCtrl::SetTime(const std::optional<QDateTime>& value) {
  // The Qt setters emit their signals before they return, so the flag has to stay up until the
  // last of them is done.
  setting_ = true;
  if (value) field_->setDateTime(*value);
  box_->setChecked(value.has_value());
  UpdateField();
  setting_ = false;
}

void CDateTimeCtrl::SetShownTime(const QDateTime& value) {
  setting_ = true;
  field_->setDateTime(value);
  setting_ = false;
}

QDateTime CDateTimeCtrl::ShownTime() const { return field_->dateTime(); }

void CDateTimeCtrl::UpdateField() { field_->setEnabled(box_->isChecked()); }

}  // namespace controls
