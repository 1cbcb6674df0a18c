// A report list whose rows carry real controls on their cells: the controls are placed on their cells
// again whenever the list scrolls, is laid out or shown, and the mouse wheel places them without
// scrolling the list (the lists of the tool box keep their rows where the person put them). A control
// is shown only while its cell lies wholly between the header and the bottom of the list, so that
// none is drawn over the header or cut off.
#pragma once

#include <QRect>
#include <QTreeWidget>

namespace controls {

class CellControlList : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CellControlList(QWidget* parent = nullptr);

  // The cell lies wholly inside the viewport, which begins below the header.
  bool CellFullyVisible(const QRect& cell) const;
  // Moves control onto cell when it is anywhere else, and shows it only when allowed and the cell is
  // wholly visible; true when it is shown.
  bool PlaceOnCell(QWidget* control, const QRect& cell, bool allowed = true) const;

 protected:
  // Places every row's controls on their cells.
  virtual void PlaceCellControls() = 0;

  void wheelEvent(QWheelEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
};

}  // namespace controls
