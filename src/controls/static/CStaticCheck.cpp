/*
 * Keeps no state: each call looks the check box up again in the given dialog, and where it is
 * missing or not a button the call does nothing, GetCheck answering 0.
 */
#include "controls/static/CStaticCheck.h"

#include <QAbstractButton>
#include <cmath>

#include "controls/dialog/Window.h"

namespace controls {
namespace {

constexpr int kBoxSize = 12;  // pixels at 96 dots per inch

QAbstractButton* Box(QWidget* dialog) { return qobject_cast<QAbstractButton*>(GetDlgItem(dialog, kSelectAllCheckId)); }

}  // namespace

void CStaticCheck::Init(QWidget* dialog, int, int) {
  if (auto* box = Box(dialog)) box->hide();
}

int CStaticCheck::GetCheck(QWidget* dialog) const {
  auto* box = Box(dialog);
  return box && box->isChecked() ? 1 : 0;
}

void CStaticCheck::SetCheck(QWidget* dialog, int checked) {
  if (auto* box = Box(dialog)) box->setChecked(checked != 0);
}

void CStaticCheck::MoveToLayout(QWidget* dialog, int layoutMode, int extraWidth, int extraHeight) {
  auto* box = Box(dialog);
  if (!box) return;
  double sx = 96.0 / dialog->logicalDpiX();
  double sy = 96.0 / dialog->logicalDpiY();
  int x, y;
  // At 96 dots per inch x is the box's right edge: mode 0 puts its left side at 1440 - 12 = 1428.
  // Mode 2 with extras of 100 and 40 gives x = 497 and y = 631.
  switch (layoutMode) {
    case 0: x = 1440; y = 1024; break;
    case 1: x = 547; y = 791; break;
    case 2: x = 547 - extraWidth / 2; y = 671 - extraHeight; break;
    default: x = 547; y = 671; break;
  }
  box->setGeometry(x - int(std::trunc(kBoxSize * sy)), y, int(std::trunc(kBoxSize * sx)), int(std::trunc(kBoxSize * sy)));
  box->update();
}

}  // namespace controls
