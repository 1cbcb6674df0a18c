// The file grid: a grid of text cells with one fixed (header) row, and in the other orientation one
// fixed column, on Qt's table view. Beside the usual grid operations it has the changes the main
// window relies on: fixed cells painted with a two-colour gradient and border pens of the window's
// choice; focus-cell setters that refuse cells outside the grid and keep the focus when asked to
// clear it; a mark cell beside the focus cell; a vertical scroll-position setter that refuses
// positions outside the scroll range; and scroll messages the grid sends itself. It reports clicks
// to its parent as WM_NOTIFY (sent, as the platform's grid did).
#pragma once

#include <QHeaderView>
#include <QImage>
#include <QTableWidget>
#include <vector>

#include "platform/Color.h"
#include "platform/Message.h"

namespace viewer {

constexpr uint32_t WM_NOTIFY = 0x004E;  // wParam: the control id, lParam: the code; payload NM_GRIDVIEW
constexpr uint32_t WM_HSCROLL = 0x0114;
constexpr uint32_t WM_VSCROLL = 0x0115;

// notification codes
constexpr intptr_t NM_CLICK = -2;
constexpr intptr_t NM_DBLCLK = -3;
constexpr intptr_t GVN_SELCHANGING = -100;
constexpr intptr_t GVN_SELCHANGED = -101;

// scroll bars and codes
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_LINEUP = 0;
constexpr int SB_LINEDOWN = 1;

// auto-size styles
constexpr int GVS_HEADER = 1;
constexpr int GVS_DATA = 2;
constexpr int GVS_BOTH = 3;

struct CCellID {
  int row = -1;
  int col = -1;
  bool IsValid() const { return row >= 0 && col >= 0; }
  bool operator==(const CCellID&) const = default;
};

struct NM_GRIDVIEW {
  int iRow;
  int iColumn;
};

class CGridCtrl : public QTableWidget {
  Q_OBJECT

 public:
  explicit CGridCtrl(QWidget* parent = nullptr);
  ~CGridCtrl() override;

  // the changes of the file grid
  void SetFixedGradient(platform::COLORREF top, platform::COLORREF bottom);
  void SetFixedPens(platform::COLORREF light, platform::COLORREF dark);
  // Accepts -1 <= row <= row count and -1 <= column <= column count; otherwise (0, 0), unchanged.
  CCellID SetFocusCell(int row, int column);
  // A cell with a row or column of -1 keeps the focus where it is and gives the current focus cell.
  CCellID SetFocusCell(CCellID cell);
  CCellID GetFocusCell() const { return focus_; }
  CCellID SetMarkCell(int row, int column);
  CCellID GetMarkCell() const { return mark_; }
  // Refuses a position above the vertical maximum (the bound of both bars) or below -1.
  bool SetScrollPos32(int bar, int position, bool redraw = true);
  int GetScrollPos32(int bar) const;
  int VerticalScrollMax() const;
  void SendHScroll(int code);
  void SendVScroll(int code);

  // the grid's usual operations, in grid coordinates (row 0 is the fixed row)
  void DeleteAllItems();
  void EnableSelection(bool on);
  void SetTrackFocusCell(bool on) { trackFocus_ = on; }
  void SetAutoSizeStyle(int style) { autoSizeStyle_ = style; }
  void SetEditable(bool on) { editable_ = on; }
  void EnableDragAndDrop(bool on) { dragAndDrop_ = on; }
  void SetRowResize(bool on);
  void SetColumnResize(bool on);
  void SetRowCount(int rows);
  void SetColumnCount(int columns);
  void SetFixedRowCount(int rows);
  void SetFixedColumnCount(int columns);
  int GetRowCount() const { return rows_; }
  int GetColumnCount() const { return columns_; }
  int GetFixedRowCount() const { return fixedRows_; }
  int GetFixedColumnCount() const { return fixedColumns_; }
  void SetRowHeight(int row, int height);
  int GetRowHeight(int row) const;
  void SetColumnWidth(int column, int width);
  int GetColumnWidth(int column) const;
  void SetItemText(int row, int column, const QString& text);
  QString GetItemText(int row, int column) const;
  void SetItemBkColour(int row, int column, platform::COLORREF colour);
  platform::COLORREF GetItemBkColour(int row, int column) const;
  void SetItemFgColour(int row, int column, platform::COLORREF colour);
  platform::COLORREF GetItemFgColour(int row, int column) const;
  void SetItemImage(int row, int column, int image);
  int GetItemImage(int row, int column) const;
  void SetGridLineColor(platform::COLORREF colour);
  platform::COLORREF GetGridLineColor() const { return gridLines_; }
  void SetImageList(const QImage& strip);
  void Refresh();
  // The rectangle of a cell in the viewport (fixed cells: in the header's coordinates).
  QRect CellRect(int row, int column) const;

  // What the delegate and the headers paint with.
  struct CellLook {
    QString text;
    platform::COLORREF background;
    platform::COLORREF foreground;
    int image;
  };
  CellLook LookOf(int row, int column) const;
  bool IsFixedCell(int row, int column) const { return row < fixedRows_ || column < fixedColumns_; }
  // Paints a fixed cell: the vertical gradient (or its background), the two border pens, the text.
  void DrawFixedCell(QPainter& painter, const QRect& rect, int row, int column) const;
  // The font a fixed cell's text is painted in: the grid's, or a smaller size of it where the text
  // would not fit the cell (the column widths are fixed, the texts are in every language).
  QFont FixedCellFont(int row, int column) const;
  void DrawCell(QPainter& painter, const QRect& rect, int row, int column) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  class Header;
  class Delegate;
  struct Cell {
    QString text;
    platform::COLORREF background = kDefaultBackground;
    platform::COLORREF foreground = 0x000000;
    int image = -1;
  };
  static constexpr platform::COLORREF kDefaultBackground = 0xFFFFFF;

  Cell* CellAt(int row, int column);
  const Cell* CellAt(int row, int column) const;
  void Reshape();
  void RedrawCell(CCellID cell);
  CCellID CellOfPoint(const QPoint& viewportPoint) const;
  void Notify(intptr_t code, CCellID cell);
  void OnHeaderPressed(int section, bool rowHeader);

  int rows_ = 0;
  int columns_ = 0;
  int fixedRows_ = 0;
  int fixedColumns_ = 0;
  std::vector<Cell> cells_;  // rows_ x columns_
  std::vector<int> rowHeights_;
  std::vector<int> columnWidths_;
  CCellID focus_;
  CCellID mark_;
  CCellID pressed_;
  bool selectionEnabled_ = true;
  bool trackFocus_ = true;
  bool editable_ = true;
  bool dragAndDrop_ = false;
  int autoSizeStyle_ = GVS_BOTH;
  bool fixedGradient_ = false;  // nothing reads it: fixed cells always have the gradient
  platform::COLORREF gradientTop_;
  platform::COLORREF gradientBottom_;
  platform::COLORREF lightPen_;
  platform::COLORREF darkPen_;
  platform::COLORREF gridLines_ = 0xC0C0C0;
  std::vector<QImage> images_;
  Header* columnHeader_;
  Header* rowHeader_;
};

}  // namespace viewer
