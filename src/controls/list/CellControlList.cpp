/*
 * Keeps widgets aligned with the cells of a tree list. Scrolling, resizing and showing run the
 * base class first, so that cell positions are current, and then call the subclass's
 * PlaceCellControls, which can use PlaceOnCell for each control.
 */
#include "controls/list/CellControlList.h"

#include <QHeaderView>
#include <QWheelEvent>

namespace controls {

CellControlList::CellControlList(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSelectionBehavior(QAbstractItemView::SelectItems);  // no full-row selection
  setColumnCount(0);
  header()->setSectionsMovable(false);
}

// Tests the vertical extent alone. QRect::bottom() is top + height - 1: in a viewport 100 high, a
// cell 20 high at 80 ends at 99 and fits, while at 81 it does not.
bool CellControlList::CellFullyVisible(const QRect& cell) const {
  const QRect client = viewport()->rect();
  return cell.isValid() && cell.top() >= client.top() && cell.bottom() <= client.bottom();
}

bool CellControlList::PlaceOnCell(QWidget* control, const QRect& cell, bool allowed) const {
  if (!control) return false;
  if (control->geometry() != cell) control->setGeometry(cell);
  const bool show = allowed && CellFullyVisible(cell);
  control->setVisible(show);
  return show;
}

void CellControlList::wheelEvent(QWheelEvent* event) {
  PlaceCellControls();
  event->accept();
}

void CellControlList::scrollContentsBy(int dx, int dy) {
  QTreeWidget::scrollContentsBy(dx, dy);
  PlaceCellControls();
}

void CellControlList::resizeEvent(QResizeEvent* event) {
  QTreeWidget::resizeEvent(event);
  PlaceCellControls();
}

void CellControlList::showEvent(QShowEvent* event) {
  QTreeWidget::showEvent(event);
  PlaceCellControls();
}

}  // namespace controls
