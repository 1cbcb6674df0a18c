/*
 * Shows a grid with fixed rows and columns on top of a QTableWidget. Texts, colours, images and
 * sizes live in the grid's own vectors, not in table items; the delegate and the two headers paint
 * from them through DrawCell and DrawFixedCell. Grid indices count the fixed cells while table and
 * header sections do not, so each crossing adds or subtracts fixedRows_ or fixedColumns_. A change
 * of the counts ends in Reshape, which brings Qt's side into line with the stored one. Mouse
 * presses reach the parent as WM_NOTIFY messages.
 */
#include "viewer/grid/CGridCtrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "controls/dialog/Window.h"
#include "controls/fonts/CaptionFit.h"
#include "controls/message/QtMessageTarget.h"
#include "controls/static/FillGradientRect.h"
#include "platform/Trace.h"

namespace viewer {
namespace {

// The platform's system colours the grid starts with.
constexpr platform::COLORREF kColour3dDarkShadow = 0x696969;
constexpr platform::COLORREF kColour3dHighlight = 0xFFFFFF;
// Also the vertical scroll step that Reshape sets, whatever heights the rows have.
constexpr int kDefaultRowHeight = 24;
constexpr int kDefaultColumnWidth = 80;
constexpr int kImageSize = 16;
constexpr int kTextMargin = 3;

// A fixed cell's text stands inside its one-pixel edge, a margin from either side.
QRect FixedCellTextRect(const QRect& cell) { return cell.adjusted(1 + kTextMargin, 1, -1 - kTextMargin, -1); }

// A COLORREF holds red in its lowest byte, unlike Qt's QRgb, so it is taken apart: 0x0000FF is
// pure red.
QColor ColourOf(platform::COLORREF c) {
  return QColor(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c));
}

}  // namespace

// The fixed row (a column header) or the fixed column (a row header), painted as fixed cells.
class CGridCtrl::Header : public QHeaderView {
 public:
  Header(Qt::Orientation orientation, CGridCtrl* grid) : QHeaderView(orientation, grid), grid_(grid) {
    // Without this the headers emit no sectionPressed, the signal that leads to OnHeaderPressed.
    setSectionsClickable(true);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
    // Lets very narrow sections through, which the style's own minimum would widen.
    setMinimumSectionSize(1);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    // The header shows grid row 0. With one fixed column, its section 0 is grid column 1.
    if (orientation() == Qt::Horizontal) grid_->DrawFixedCell(*painter, rect, 0, logicalIndex + grid_->fixedColumns_);
    else grid_->DrawFixedCell(*painter, rect, logicalIndex + grid_->fixedRows_, 0);
  }

 private:
  CGridCtrl* grid_;
};

// Takes only the rectangle and the index from Qt; what is painted comes from the grid's cells, so
// the table's items can stay empty.
class CGridCtrl::Delegate : public QStyledItemDelegate {
 public:
  explicit Delegate(CGridCtrl* grid) : QStyledItemDelegate(grid), grid_(grid) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    grid_->DrawCell(*painter, option.rect, index.row() + grid_->fixedRows_, index.column() + grid_->fixedColumns_);
  }

 private:
  CGridCtrl* grid_;
};

CGridCtrl::CGridCtrl(QWidget* parent)
    : QTableWidget(parent),
      gradientTop_(kColour3dDarkShadow),
      gradientBottom_(kColour3dHighlight),
      lightPen_(kColour3dHighlight),
      darkPen_(kColour3dDarkShadow),
      columnHeader_(new Header(Qt::Horizontal, this)),
      rowHeader_(new Header(Qt::Vertical, this)) {
  setHorizontalHeader(columnHeader_);
  setVerticalHeader(rowHeader_);
  setItemDelegate(new Delegate(this));
  setShowGrid(false);  // the cells draw their own lines in the grid's line colour
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Qt's own selection is off because the grid keeps its focus and mark cells itself.
  setSelectionMode(QAbstractItemView::NoSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setCornerButtonEnabled(false);
  connect(columnHeader_, &QHeaderView::sectionPressed, this, [this](int s) { OnHeaderPressed(s, false); });
  connect(rowHeader_, &QHeaderView::sectionPressed, this, [this](int s) { OnHeaderPressed(s, true); });
  Reshape();
}

CGridCtrl::~CGridCtrl() = default;

void CGridCtrl::SetFixedGradient(platform::COLORREF top, platform::COLORREF bottom) {
  fixedGradient_ = true;
  gradientTop_ = top;
  gradientBottom_ = bottom;
  viewport()->update();
}

// Only stores the pens; they show at the next repaint, which Refresh can ask for.
void CGridCtrl::SetFixedPens(platform::COLORREF light, platform::COLORREF dark) {
  lightPen_ = light;
  darkPen_ = dark;
}

CCellID CGridCtrl::SetFocusCell(int row, int column) {
  KRB_TRACE("SetFocusCell: nRow = %d, nCol = %d, tmR = %d, tmC = %d)", row, column, rows_, columns_);
  if (row < -1 || row > rows_ || column < -1 || column > columns_) return CCellID{0, 0};
  return SetFocusCell(CCellID{row, column});
}

CCellID CGridCtrl::SetFocusCell(CCellID cell) {
  // Asked to clear the focus, the grid keeps it: the window's handlers always need a focused row.
  if (cell.row == -1 || cell.col == -1) return focus_;
  CCellID previous = focus_;
  if (cell == focus_) return previous;
  // Fixed cells cannot take the focus: with one fixed row, {0, 3} becomes {1, 3}.
  cell.row = std::max(cell.row, fixedRows_);
  cell.col = std::max(cell.col, fixedColumns_);
  focus_ = cell;
  RedrawCell(previous);
  RedrawCell(focus_);
  return previous;
}

// Moves the mark as SetFocusCell moves the focus, keeping it out of the fixed cells, and returns
// where it was. An index of -1 changes nothing, and the focus is not touched.
CCellID CGridCtrl::SetMarkCell(int row, int column) {
  if ((mark_.row == row && mark_.col == column) || row == -1 || column == -1) return mark_;
  CCellID previous = mark_;
  mark_ = CCellID{std::max(row, fixedRows_), std::max(column, fixedColumns_)};
  RedrawCell(previous);
  RedrawCell(mark_);
  return previous;
}

int CGridCtrl::VerticalScrollMax() const {
  // Qt may put off its layout, so the bar's range could still be that of the earlier row count or
  // sizes. The cast is needed because updateGeometries is not const.
  const_cast<CGridCtrl*>(this)->updateGeometries();
  return verticalScrollBar()->maximum();
}

bool CGridCtrl::SetScrollPos32(int bar, int position, bool redraw) {
  const int vMax = VerticalScrollMax();
  KRB_TRACE("SetFocusCell: nBar = %d, nPos = %d, m_nVScrollMax =%d)", bar, position, vMax);
  if (bar != SB_HORZ && bar != SB_VERT) return false;
  if (position > vMax || position < -1) return false;
  QScrollBar* scroll = bar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
  // A blocker given a null pointer blocks nothing, so with redraw the bar's signals scroll the
  // view as usual.
  QSignalBlocker quiet(redraw ? nullptr : scroll);
  // A position of -1 passes the range test and lands on 0.
  scroll->setValue(std::max(position, 0));
  if (!redraw) {
    // the view follows its bar even while the bar's signals are blocked
    scrollContentsBy(0, 0);
    updateGeometries();
  }
  return true;
}

int CGridCtrl::GetScrollPos32(int bar) const {
  return bar == SB_VERT ? verticalScrollBar()->value() : horizontalScrollBar()->value();
}

// SB_LINEDOWN steps to the right; any other code steps to the left.
void CGridCtrl::SendHScroll(int code) {
  horizontalScrollBar()->triggerAction(code == SB_LINEDOWN ? QAbstractSlider::SliderSingleStepAdd
                                                           : QAbstractSlider::SliderSingleStepSub);
}

void CGridCtrl::SendVScroll(int code) {
  verticalScrollBar()->triggerAction(code == SB_LINEDOWN ? QAbstractSlider::SliderSingleStepAdd
                                                         : QAbstractSlider::SliderSingleStepSub);
}

void CGridCtrl::DeleteAllItems() {
  // The counts and the vectors must change together, as CellAt checks indices against the counts
  // alone.
  rows_ = columns_ = fixedRows_ = fixedColumns_ = 0;
  cells_.clear();
  rowHeights_.clear();
  columnWidths_.clear();
  focus_ = mark_ = CCellID{};
  Reshape();
}

void CGridCtrl::EnableSelection(bool on) {
  selectionEnabled_ = on;
  if (!on) {
    // The cell must be passed on before the reset loses it. The update is only scheduled, so by
    // the time it is painted the focus frame is gone.
    RedrawCell(focus_);
    focus_ = CCellID{};
  }
}

void CGridCtrl::SetRowResize(bool on) {
  rowHeader_->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void CGridCtrl::SetColumnResize(bool on) {
  columnHeader_->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void CGridCtrl::SetRowCount(int rows) {
  rows = std::max(rows, 0);
  // Cells keep their row and column. Going from 5 rows to 3 drops the contents of rows 3 and 4;
  // added rows start with default cells and the default height.
  std::vector<Cell> cells(size_t(rows) * size_t(columns_));
  for (int r = 0; r < std::min(rows, rows_); ++r)
    for (int c = 0; c < columns_; ++c) cells[size_t(r) * columns_ + c] = cells_[size_t(r) * columns_ + c];
  cells_ = std::move(cells);
  rowHeights_.resize(size_t(rows), kDefaultRowHeight);
  rows_ = rows;
  // Keeps the fixed count within the total, which Reshape relies on when it reads the first
  // height.
  fixedRows_ = std::min(fixedRows_, rows_);
  Reshape();
}

void CGridCtrl::SetColumnCount(int columns) {
  columns = std::max(columns, 0);
  std::vector<Cell> cells(size_t(rows_) * size_t(columns));
  // The column count is the stride of the array, so the cells have to move: going from 3 columns
  // to 4, cell (1, 0) moves from element 3 to element 4.
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < std::min(columns, columns_); ++c) cells[size_t(r) * columns + c] = cells_[size_t(r) * columns_ + c];
  cells_ = std::move(cells);
  columnWidths_.resize(size_t(columns), kDefaultColumnWidth);
  columns_ = columns;
  fixedColumns_ = std::min(fixedColumns_, columns_);
  Reshape();
}

void CGridCtrl::SetFixedRowCount(int rows) {
  // Clamped to the present row count, so the total has to be set first: on a grid without rows any
  // value ends as 0.
  fixedRows_ = std::clamp(rows, 0, rows_);
  Reshape();
}

void CGridCtrl::SetFixedColumnCount(int columns) {
  fixedColumns_ = std::clamp(columns, 0, columns_);
  Reshape();
}

void CGridCtrl::SetRowHeight(int row, int height) {
  if (row < 0 || row >= rows_) return;
  rowHeights_[size_t(row)] = height;
  // A fixed row is no section of the table; its height is that of the column header. With one
  // fixed row, grid row 3 is section 2.
  if (row < fixedRows_) columnHeader_->setFixedHeight(height);
  else verticalHeader()->resizeSection(row - fixedRows_, height);
}

int CGridCtrl::GetRowHeight(int row) const { return row >= 0 && row < rows_ ? rowHeights_[size_t(row)] : 0; }

void CGridCtrl::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= columns_) return;
  columnWidths_[size_t(column)] = width;
  // The same split as for rows: a fixed column's width is that of the whole row header.
  if (column < fixedColumns_) rowHeader_->setFixedWidth(width);
  else horizontalHeader()->resizeSection(column - fixedColumns_, width);
}

int CGridCtrl::GetColumnWidth(int column) const {
  return column >= 0 && column < columns_ ? columnWidths_[size_t(column)] : 0;
}

// Null outside the grid, which makes the item setters do nothing there and the getters return
// defaults. Cells are stored row by row: with 4 columns, cell (2, 1) is element 9. The pointer
// holds only until the counts change.
CGridCtrl::Cell* CGridCtrl::CellAt(int row, int column) {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return nullptr;
  return &cells_[size_t(row) * columns_ + column];
}

const CGridCtrl::Cell* CGridCtrl::CellAt(int row, int column) const {
  return const_cast<CGridCtrl*>(this)->CellAt(row, column);
}

// The item setters ask for no repaint, so many cells can be filled before one Refresh.
void CGridCtrl::SetItemText(int row, int column, const QString& text) {
  if (Cell* cell = CellAt(row, column)) cell->text = text;
}
QString CGridCtrl::GetItemText(int row, int column) const {
  const Cell* cell = CellAt(row, column);
  return cell ? cell->text : QString();
}
void CGridCtrl::SetItemBkColour(int row, int column, platform::COLORREF colour) {
  if (Cell* cell = CellAt(row, column)) cell->background = colour;
}
platform::COLORREF CGridCtrl::GetItemBkColour(int row, int column) const {
  const Cell* cell = CellAt(row, column);
  return cell ? cell->background : kDefaultBackground;
}
void CGridCtrl::SetItemFgColour(int row, int column, platform::COLORREF colour) {
  if (Cell* cell = CellAt(row, column)) cell->foreground = colour;
}
platform::COLORREF CGridCtrl::GetItemFgColour(int row, int column) const {
  const Cell* cell = CellAt(row, column);
  return cell ? cell->foreground : 0;
}
void CGridCtrl::SetItemImage(int row, int column, int image) {
  if (Cell* cell = CellAt(row, column)) cell->image = image;
}
int CGridCtrl::GetItemImage(int row, int column) const {
  const Cell* cell = CellAt(row, column);
  return cell ? cell->image : -1;
}

void CGridCtrl::SetGridLineColor(platform::COLORREF colour) {
  gridLines_ = colour;
  viewport()->update();
}

void CGridCtrl::SetImageList(const QImage& strip) {
  images_.clear();
  // Cuts the strip into squares and ignores a narrower rest: a width of 40 gives two images.
  for (int x = 0; x + kImageSize <= strip.width(); x += kImageSize) {
    // The format needs an alpha channel, since the masked pixels are made transparent by writing
    // 0.
    QImage image = strip.copy(x, 0, kImageSize, kImageSize).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int i = 0; i < image.width(); ++i)
        if ((image.pixel(i, y) & 0xFFFFFF) == 0) image.setPixel(i, y, 0);  // black is the mask colour
    images_.push_back(image);
  }
}

void CGridCtrl::Refresh() {
  updateGeometries();
  viewport()->update();
  // The headers have viewports of their own; updating the grid's would leave the fixed cells as
  // they were.
  columnHeader_->viewport()->update();
  rowHeader_->viewport()->update();
}

void CGridCtrl::Reshape() {
  // The table gets only the cells that are not fixed: 10 rows with 1 fixed make 9 table rows. The
  // counts come before the sizes because resizeSection needs the section to exist.
  setRowCount(std::max(rows_ - fixedRows_, 0));
  setColumnCount(std::max(columns_ - fixedColumns_, 0));
  columnHeader_->setVisible(fixedRows_ > 0);
  rowHeader_->setVisible(fixedColumns_ > 0);
  if (fixedRows_ > 0) columnHeader_->setFixedHeight(rowHeights_[0]);
  if (fixedColumns_ > 0) rowHeader_->setFixedWidth(columnWidths_[0]);
  for (int r = fixedRows_; r < rows_; ++r) verticalHeader()->resizeSection(r - fixedRows_, rowHeights_[size_t(r)]);
  for (int c = fixedColumns_; c < columns_; ++c)
    horizontalHeader()->resizeSection(c - fixedColumns_, columnWidths_[size_t(c)]);
  verticalScrollBar()->setSingleStep(kDefaultRowHeight);
  horizontalScrollBar()->setSingleStep(kDefaultColumnWidth);
  Refresh();
}

// The rectangle is in the coordinates of the widget that shows the cell: the column header's
// viewport, the row header's or the table's.
QRect CGridCtrl::CellRect(int row, int column) const {
  if (row < fixedRows_) {
    int section = column - fixedColumns_;
    return QRect(columnHeader_->sectionViewportPosition(section), 0, columnHeader_->sectionSize(section),
                 columnHeader_->height());
  }
  if (column < fixedColumns_) {
    int section = row - fixedRows_;
    return QRect(0, rowHeader_->sectionViewportPosition(section), rowHeader_->width(), rowHeader_->sectionSize(section));
  }
  return visualRect(model()->index(row - fixedRows_, column - fixedColumns_));
}

void CGridCtrl::RedrawCell(CCellID cell) {
  // Callers may pass a focus or mark that was never set; it is ignored here.
  if (!cell.IsValid() || cell.row >= rows_ || cell.col >= columns_) return;
  // For a fixed cell both headers are repainted whole, so its place in them need not be worked
  // out.
  if (IsFixedCell(cell.row, cell.col)) {
    columnHeader_->viewport()->update();
    rowHeader_->viewport()->update();
  } else {
    viewport()->update(CellRect(cell.row, cell.col).adjusted(0, 0, 1, 1));
  }
}

CGridCtrl::CellLook CGridCtrl::LookOf(int row, int column) const {
  const Cell* cell = CellAt(row, column);
  // A cell outside the grid gets a default look, so the paint methods need no null test.
  if (!cell) return {QString(), kDefaultBackground, 0, -1};
  return {cell->text, cell->background, cell->foreground, cell->image};
}

QFont CGridCtrl::FixedCellFont(int row, int column) const {
  // Uses the stored sizes and the same text rectangle as DrawFixedCell, so the font can be asked
  // for without painting.
  const QRect cell(0, 0, GetColumnWidth(column), GetRowHeight(row));
  return controls::FittedFont(font(), LookOf(row, column).text, FixedCellTextRect(cell).size());
}

void CGridCtrl::DrawFixedCell(QPainter& painter, const QRect& rect, int row, int column) const {
  const CellLook look = LookOf(row, column);
  // the fill reaches one pixel further right and down, under the neighbours' first line
  QRect fill = rect.adjusted(0, 0, 1, 1);
  painter.save();
  // Keeps the drawing inside this section although the fill is a pixel larger.
  painter.setClipRect(rect);
  controls::FillGradientRect(painter, fill, gradientTop_, gradientBottom_, false);
  // With the focus at {4, 2} and tracking on, the headers of row 4 and column 2 look pressed in.
  // The light and dark pens then change sides.
  const bool sunken = trackFocus_ && focus_.IsValid() && (focus_.row == row || focus_.col == column);
  if (sunken) {
    painter.setPen(ColourOf(darkPen_));
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(ColourOf(lightPen_));
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
  } else {
    // The pair drawn second covers the two corners that both pairs share.
    painter.setPen(ColourOf(lightPen_));
    painter.drawLine(rect.topRight(), rect.topLeft());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(ColourOf(darkPen_));
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.drawLine(rect.bottomRight(), rect.bottomLeft());
  }
  const QRect text = FixedCellTextRect(rect);
  painter.setPen(ColourOf(look.foreground));
  painter.setFont(controls::FittedFont(font(), look.text, text.size()));
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, look.text);
  painter.restore();
}

void CGridCtrl::DrawCell(QPainter& painter, const QRect& rect, int row, int column) const {
  const CellLook look = LookOf(row, column);
  painter.save();
  painter.fillRect(rect, ColourOf(look.background));
  QRect text = rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
  // Covers both -1, which means no image, and an index past the loaded images; the text then keeps
  // the full width.
  if (look.image >= 0 && look.image < static_cast<int>(images_.size())) {
    // Centres the image vertically: a row 24 high leaves 4 pixels above it.
    QRect box(text.left(), rect.top() + (rect.height() - kImageSize) / 2, kImageSize, kImageSize);
    painter.drawImage(box, images_[size_t(look.image)]);
    // QRect::right() is the last pixel inside, hence the + 1. In a cell starting at 0 the image
    // takes 3 to 18 and the text starts at 22.
    text.setLeft(box.right() + 1 + kTextMargin);
  }
  painter.setPen(ColourOf(look.foreground));
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, look.text);
  painter.setPen(ColourOf(gridLines_));
  // Each cell draws only its right and bottom lines; the left and top ones are its neighbours', so
  // no line is doubled.
  painter.drawLine(rect.topRight(), rect.bottomRight());
  painter.drawLine(rect.bottomLeft(), rect.bottomRight());
  if (focus_.row == row && focus_.col == column) {
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // drawRect paints one pixel beyond the rectangle's size. In a cell of 80 by 24 the frame
    // covers columns 1 to 78 and rows 1 to 22, just inside the grid lines.
    painter.drawRect(rect.adjusted(1, 1, -2, -2));
  }
  painter.restore();
}

CCellID CGridCtrl::CellOfPoint(const QPoint& viewportPoint) const {
  QModelIndex index = indexAt(viewportPoint);
  // A point past the last row or column gives an invalid cell, which the mouse handlers test for.
  if (!index.isValid()) return CCellID{};
  return CCellID{index.row() + fixedRows_, index.column() + fixedColumns_};
}

void CGridCtrl::Notify(intptr_t code, CCellID cell) {
  platform::SendMessage(controls::ParentTarget(this), WM_NOTIFY, uintptr_t(controls::GetDlgCtrlID(this)), code,
                        [] { return false; }, platform::MakePayload(NM_GRIDVIEW{cell.row, cell.col}));
}

void CGridCtrl::OnHeaderPressed(int section, bool rowHeader) {
  // A header press is reported with grid row 0 or column 0: with one fixed column, section 2 of
  // the column header is {0, 3}.
  CCellID cell = rowHeader ? CCellID{section + fixedRows_, 0} : CCellID{0, section + fixedColumns_};
  Notify(GVN_SELCHANGING, cell);
  // Headers report the click at the press and leave the focus alone; other cells report it at the
  // release.
  Notify(NM_CLICK, cell);
}

void CGridCtrl::mousePressEvent(QMouseEvent* event) {
  // Cleared first, so a press with another button or on empty space leaves no earlier cell waiting
  // for a release.
  pressed_ = CCellID{};
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  CCellID cell = CellOfPoint(event->position().toPoint());
  if (!cell.IsValid()) return;
  pressed_ = cell;
  // The parent hears of the change before the focus moves, so it can still read the old focus, and
  // again afterwards.
  Notify(GVN_SELCHANGING, cell);
  SetFocusCell(cell);
  Notify(GVN_SELCHANGED, cell);
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_.IsValid()) return;
  // The click belongs to the cell that was pressed, wherever the button is released. It is taken
  // out before the parent is told, so one press gives one click.
  CCellID cell = pressed_;
  pressed_ = CCellID{};
  Notify(NM_CLICK, cell);
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  CCellID cell = CellOfPoint(event->position().toPoint());
  if (!cell.IsValid()) return;
  // Qt sends a release after the double click too; with no pressed cell it causes no further
  // NM_CLICK.
  pressed_ = CCellID{};
  Notify(NM_DBLCLK, cell);
}

}  // namespace viewer
