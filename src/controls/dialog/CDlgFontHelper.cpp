#include "controls/dialog/CDlgFontHelper.h"

#include <QObject>

#include "controls/dialog/Window.h"

namespace controls {

void CDlgFontHelper::Apply(QWidget* dialog, const DialogTemplate& t, double dpi) {
  if (dialog_) Restore();
  dialog_ = dialog;
  if (!dialog) return;

  QFont dialogFont = TemplateFont(t, dpi, 0);
  QFont controlFont = TemplateFont(t, dpi, 2);
  previousFont_ = dialog->font();
  dialog->setFont(dialogFont);
  BaseUnits units = MeasureBaseUnits(dialogFont);

  QRect client = DialogUnitsToPixels(0, 0, t.cx, t.cy, units);
  QRect now = dialog->geometry();
  dialog->setGeometry(now.x(), now.y(), client.width(), client.height());

  // Controls are found in the dialog's child order, each search going on after the control found
  // for the item before, so that items sharing an id (the unnamed static texts) find one each.
  QList<QWidget*> children;
  for (QObject* o : dialog->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) children.push_back(w);
  qsizetype next = 0;
  for (const DialogItem& item : t.items) {
    qsizetype found = next;
    while (found < children.size() && GetDlgCtrlID(children[found]) != item.id) ++found;
    if (found == children.size()) break;
    QWidget* control = children[found];
    control->setGeometry(DialogUnitsToPixels(item.x, item.y, item.cx, item.cy, units));
    control->setFont(controlFont);
    next = found + 1;
  }
}

void CDlgFontHelper::Restore() {
  if (dialog_) dialog_->setFont(previousFont_);
  dialog_ = nullptr;
}

}  // namespace controls
