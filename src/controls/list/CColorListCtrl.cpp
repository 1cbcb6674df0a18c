/*
 * Builds a flat, single-selection report list on QTreeWidget, with a header control of its own and
 * top-level items as rows. The row calls look the item up by its number; where there is none they
 * change nothing, or return an empty text or false. Column 0 carries both the check box and the
 * icon. Icons are taken from images_ at the moment they are set, so SetImageList has to run before
 * rows are inserted with an image number.
 */
#include "controls/list/CColorListCtrl.h"

#include <QBitmap>
#include <QPixmap>

namespace controls {
namespace {

constexpr int kImageSize = 16;
constexpr platform::COLORREF kHeaderBackground = 0x808080;
constexpr platform::COLORREF kHeaderText = 0xFFFFFF;

}  // namespace

CColorListCtrl::CColorListCtrl(QWidget* parent) : QTreeWidget(parent), header_(new CColorHeaderCtrl(this)) {
  setHeader(header_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  setColumnCount(0);
}

void CColorListCtrl::InitHeader() {
  for (int i = 0; i < columnCount(); ++i) header_->SetOwnerDrawn(i, true);
  header_->SetBkColor(kHeaderBackground);
  header_->SetTextColor(kHeaderText);
}

void CColorListCtrl::SetHeaderGradient(platform::COLORREF c1, platform::COLORREF c2) {
  header_->SetGradient(true, c1, c2);
  setStyleSheet("QTreeView { outline: 0; }");  // the list's outline colour becomes 0: no focus outline
}

int CColorListCtrl::InsertColumn(int column, const QString& title, int width) {
  QStringList titles;
  for (int i = 0; i < columnCount(); ++i) titles << headerItem()->text(i);
  // An out-of-range position is pulled to the nearer end: with three columns, 9 becomes 3 and
  // appends. Callers need the returned number, not the one they passed.
  column = std::clamp(column, 0, int(titles.size()));
  titles.insert(column, title);
  header_->SectionInserted(column);
  setColumnCount(int(titles.size()));
  setHeaderLabels(titles);
  setColumnWidth(column, width);
  for (int i = 0; i < columnCount(); ++i) headerItem()->setTextAlignment(i, Qt::AlignLeft | Qt::AlignVCenter);
  return column;
}

void CColorListCtrl::SetImageList(const QImage& strip) {
  images_.clear();
  // Only whole pictures are cut: a strip 40 pixels wide gives two, at 0 and 16, and its last 8
  // pixels are ignored.
  for (int x = 0; x + kImageSize <= strip.width(); x += kImageSize) {
    QPixmap picture = QPixmap::fromImage(strip.copy(x, 0, kImageSize, kImageSize));
    picture.setMask(picture.createMaskFromColor(Qt::black, Qt::MaskInColor));
    images_.push_back(QIcon(picture));
  }
  setIconSize(QSize(kImageSize, kImageSize));
}

int CColorListCtrl::InsertItem(int row, const QString& text, int image) {
  row = std::clamp(row, 0, topLevelItemCount());
  auto* item = new QTreeWidgetItem();
  item->setText(0, text);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(0, Qt::Unchecked);
  insertTopLevelItem(row, item);
  // This must follow the insertion, because SetItemImage finds the item by its row.
  SetItemImage(row, image);
  return row;
}

void CColorListCtrl::SetItemText(int row, int column, const QString& text) {
  if (auto* item = topLevelItem(row)) item->setText(column, text);
}

QString CColorListCtrl::GetItemText(int row, int column) const {
  auto* item = topLevelItem(row);
  return item ? item->text(column) : QString();
}

void CColorListCtrl::SetItemImage(int row, int image) {
  auto* item = topLevelItem(row);
  // A number outside the list, such as the default -1, leaves the icon as it was.
  if (item && image >= 0 && image < images_.size()) item->setIcon(0, images_[image]);
}

void CColorListCtrl::SetCheck(int row, bool checked) {
  if (auto* item = topLevelItem(row)) item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

bool CColorListCtrl::GetCheck(int row) const {
  auto* item = topLevelItem(row);
  return item && item->checkState(0) == Qt::Checked;
}

}  // namespace controls
