/*
 * Paints chosen header sections itself, as a gradient or a flat box with a title, and leaves the
 * others to QHeaderView. The choice is a set of logical indexes that paintSection consults for
 * each section. Titles are read from the model and fitted to the section's width at every paint,
 * so no font size is stored.
 */
#include "controls/list/CColorHeaderCtrl.h"

#include <QPainter>

#include "controls/fonts/CaptionFit.h"
#include "controls/static/FillGradientRect.h"

namespace controls {
namespace {

QColor Colour(platform::COLORREF c) { return QColor(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c)); }
constexpr int kTextInset = 5;

}  // namespace

CColorHeaderCtrl::CColorHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setFixedHeight(kHeight);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setSectionsClickable(true);
}

QSize CColorHeaderCtrl::sizeHint() const { return QSize(QHeaderView::sizeHint().width(), kHeight); }

void CColorHeaderCtrl::SetOwnerDrawn(int section, bool on) {
  if (on)
    ownerDrawn_.insert(section);
  else
    ownerDrawn_.erase(section);
  viewport()->update();
}

// Marks at or after the new section move up by one: with 1 and 3 marked, inserting at 2 leaves 1
// and 4. The new section starts unmarked.
void CColorHeaderCtrl::SectionInserted(int section) {
  std::set<int> moved;
  for (int i : ownerDrawn_) moved.insert(i >= section ? i + 1 : i);
  ownerDrawn_.swap(moved);
}

void CColorHeaderCtrl::SetGradient(bool on, platform::COLORREF c1, platform::COLORREF c2) {
  gradient_ = on;
  gradient1_ = c1;
  gradient2_ = c2;
  viewport()->update();
}

void CColorHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!IsOwnerDrawn(logicalIndex)) return QHeaderView::paintSection(painter, rect, logicalIndex);
  QString text = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
  // The same painter may go on to other sections, so the pen, brush, font and clip set here must
  // not outlast this one. The clip also cuts a title that is still too wide.
  painter->save();
  painter->setClipRect(rect);
  DrawItem(*painter, rect, text);
  painter->restore();
}

QFont CColorHeaderCtrl::SectionFont(int logicalIndex) const {
  const QString text = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
  // The room must be reckoned as in DrawItem, or the font reported would differ from the one
  // painted: a section 100 pixels wide leaves 95 for text.
  return FittedFont(font(), text, QSize(sectionSize(logicalIndex) - kTextInset, height()));
}

void CColorHeaderCtrl::DrawItem(QPainter& p, const QRect& r, const QString& text) const {
  if (gradient_) {
    FillGradientRect(p, r, gradient1_, gradient2_, false);
    p.setPen(Colour(lightEdge_));
    p.drawLine(r.topRight(), r.topLeft());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // The dark lines come after the light ones and so take the two corners they share, top right
    // and bottom left.
    p.setPen(Colour(darkEdge_));
    p.drawLine(r.topRight(), r.bottomRight());
    p.drawLine(r.bottomRight(), r.bottomLeft());
  } else {
    p.setPen(Qt::black);
    p.setBrush(Colour(background_));
    // drawRect's outline reaches one pixel beyond the given width and height, so the rectangle is
    // made smaller to keep the right and bottom lines inside the clip.
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
  p.setPen(Colour(textColour_));
  const QRect room = r.adjusted(kTextInset, 0, 0, 0);
  p.setFont(FittedFont(font(), text, room.size()));
  p.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

}  // namespace controls
