// What a dialog's code knows of its controls as windows: their control ids, their styles from the
// dialog template, and finding one by id; and the group of controls a radio button belongs to.
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

namespace controls {

void SetDlgCtrlID(QWidget* control, int id);
int GetDlgCtrlID(const QWidget* control);  // 0 when it has none
// The direct child of dialog with that id, or null.
QWidget* GetDlgItem(const QWidget* dialog, int id);

void SetWindowStyle(QWidget* control, uint32_t style);
uint32_t GetWindowStyle(const QWidget* control);

// Every control of control's group in its parent, in the parent's order: the run of siblings that
// begins at the nearest one with WS_GROUP (control itself or before it) and ends before the next one
// with WS_GROUP.
std::vector<QWidget*> DialogGroupOf(QWidget* control);

}  // namespace controls
