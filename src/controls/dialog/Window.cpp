/*
 * Ids and styles are stored as dynamic properties on each widget, so they need no table and go
 * when the widget goes. Both the search by id and the group search walk the parent's child list,
 * so its order decides which of two equal ids is found and where a group begins and ends.
 */
#include "controls/dialog/Window.h"

#include <QVariant>

#include "controls/message/WindowMessages.h"

namespace controls {
namespace {

const char* const kIdProperty = "krb.ctrlId";
const char* const kStyleProperty = "krb.style";

std::vector<QWidget*> ChildWidgets(const QWidget* parent) {
  std::vector<QWidget*> children;
  // Dialogs and popups can also be children of parent, but isWindow leaves them out.
  for (QObject* o : parent->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) children.push_back(w);
  return children;
}

}  // namespace

void SetDlgCtrlID(QWidget* control, int id) { control->setProperty(kIdProperty, id); }

int GetDlgCtrlID(const QWidget* control) {
  return control ? control->property(kIdProperty).toInt() : 0;
}

QWidget* GetDlgItem(const QWidget* dialog, int id) {
  if (!dialog) return nullptr;
  for (QWidget* w : ChildWidgets(dialog))
    if (GetDlgCtrlID(w) == id) return w;
  return nullptr;
}

void SetWindowStyle(QWidget* control, uint32_t style) {
  control->setProperty(kStyleProperty, QVariant::fromValue<quint32>(style));
}

uint32_t GetWindowStyle(const QWidget* control) {
  return control ? control->property(kStyleProperty).value<quint32>() : 0;
}

std::vector<QWidget*> DialogGroupOf(QWidget* control) {
  QWidget* parent = control ? control->parentWidget() : nullptr;
  if (!parent) return {control};
  std::vector<QWidget*> siblings = ChildWidgets(parent);
  size_t at = 0;
  while (at < siblings.size() && siblings[at] != control) ++at;
  if (at == siblings.size()) return {control};
  // With siblings A (WS_GROUP), B, C (WS_GROUP), D and control B, first goes back to A and end
  // stops at C, giving A and B. Without a WS_GROUP before it, the run begins at the first sibling.
  size_t first = at;
  while (first > 0 && !(GetWindowStyle(siblings[first]) & WS_GROUP)) --first;
  size_t end = at + 1;
  while (end < siblings.size() && !(GetWindowStyle(siblings[end]) & WS_GROUP)) ++end;
  return std::vector<QWidget*>(siblings.begin() + ptrdiff_t(first), siblings.begin() + ptrdiff_t(end));
}

}  // namespace controls
