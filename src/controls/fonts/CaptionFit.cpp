#include "controls/fonts/CaptionFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTreeWidget>
#include <QVariant>
#include <algorithm>

#include "controls/list/CColorHeaderCtrl.h"

namespace controls {
namespace {

// A group box's title stands in its frame's top line, clear of the corners.
constexpr int kGroupTitleCorners = 16;
constexpr int kUnboundedHeight = 1 << 16;

int PixelSizeOf(const QFont& font) {
  return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

// The text's line height as it is laid out: letters that come from a fallback face (CJK or Arabic
// in a Latin face) bring that face's taller line with them.
bool Fits(const QFont& font, const QString& text, QSize room) {
  const QFontMetrics metrics(font);
  const int width = metrics.size(Qt::TextShowMnemonic, text).width();
  const int lines = int(text.count('\n')) + 1;
  const int laidOut = metrics.boundingRect(QRect(0, 0, room.width(), kUnboundedHeight), Qt::TextShowMnemonic, text).height();
  return width <= room.width() && std::max(laidOut, metrics.height() * lines) <= room.height();
}

bool IsPlainLabel(const QLabel* label) {
  return label->pixmap().isNull() && label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text());
}

QSize IndicatedRoom(const QAbstractButton* button, QStyle::SubElement contents) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  return button->style()->subElementRect(contents, &option, button).size();
}

bool AllFit(const QFont& font, const std::vector<std::pair<QString, QSize>>& texts) {
  return std::all_of(texts.begin(), texts.end(),
                     [&](const auto& t) { return t.first.trimmed().isEmpty() || Fits(font, t.first, t.second); });
}

// font where every text fits its room, else the largest smaller size at which they do; font itself
// when none down to the smallest does.
QFont FittingFont(const QFont& font, const std::vector<std::pair<QString, QSize>>& texts) {
  if (AllFit(font, texts)) return font;
  QFont trial = font;
  for (int pixels = PixelSizeOf(font); pixels >= kMinCaptionPixels; --pixels) {
    trial.setPixelSize(pixels);
    if (AllFit(trial, texts)) return trial;
  }
  return font;
}

// A control keeps the font its window gave it, so that a later text (another language) is fitted
// from that size again, not from a size fitted to the text before.
const char* const kGivenFont = "krb.captionGivenFont";
const char* const kFittedFont = "krb.captionFittedFont";

QFont GivenFont(const QWidget* widget) {
  const QVariant fitted = widget->property(kFittedFont);
  if (fitted.isValid() && fitted.value<QFont>() == widget->font()) return widget->property(kGivenFont).value<QFont>();
  return widget->font();
}

// Gives widget the largest font at which all its texts fit, when the font it was given does not.
void FitWidgetFont(QWidget* widget, const std::vector<std::pair<QString, QSize>>& texts) {
  const QFont given = GivenFont(widget);
  const QFont fitted = FittingFont(given, texts);
  widget->setProperty(kGivenFont, given);
  widget->setProperty(kFittedFont, fitted);
  if (fitted != widget->font()) widget->setFont(fitted);
}

std::vector<std::pair<QString, QSize>> CaptionsOf(const QWidget* control) {
  const QSize room = CaptionRoom(control);
  if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
    std::vector<std::pair<QString, QSize>> choices;
    for (int i = 0; i < combo->count(); ++i) choices.emplace_back(combo->itemText(i), room);
    return choices;
  }
  return {{CaptionOf(control), room}};
}

void FitHeader(QHeaderView* header) {
  if (header->orientation() != Qt::Horizontal || !header->model()) return;
  const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  std::vector<std::pair<QString, QSize>> sections;
  for (int i = 0; i < header->count(); ++i) {
    if (header->isSectionHidden(i) || header->sectionSize(i) <= 0) continue;
    sections.emplace_back(header->model()->headerData(i, Qt::Horizontal).toString(),
                          QSize(header->sectionSize(i) - 2 * margin, header->height()));
  }
  FitWidgetFont(header, sections);
}

void FitListCells(QTreeWidget* list) {
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    for (int column = 0; column < list->columnCount(); ++column) {
      const QString text = item->text(column);
      if (text.trimmed().isEmpty()) continue;
      const QFont font = item->font(column).resolve(list->font());
      const QFont fitted = FittedFont(font, text, ListCellRoom(list, item, column));
      if (fitted != font) item->setFont(column, fitted);
    }
  }
}

}  // namespace

QFont FittedFont(const QFont& font, const QString& text, QSize room) { return FittingFont(font, {{text, room}}); }

QString CaptionOf(const QWidget* control) {
  if (const auto* group = qobject_cast<const QGroupBox*>(control)) return group->title();
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  if (const auto* label = qobject_cast<const QLabel*>(control)) return IsPlainLabel(label) && !label->wordWrap() ? label->text() : QString();
  if (const auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentText();
  return {};
}

QSize CaptionRoom(const QWidget* control) {
  QStyle* style = control->style();
  if (const auto* check = qobject_cast<const QCheckBox*>(control)) return IndicatedRoom(check, QStyle::SE_CheckBoxContents);
  if (const auto* radio = qobject_cast<const QRadioButton*>(control)) return IndicatedRoom(radio, QStyle::SE_RadioButtonContents);
  if (qobject_cast<const QPushButton*>(control)) {
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, control) / 2;
    return control->size() - QSize(2 * margin, 4);
  }
  if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect frame = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, group);
    return QSize(frame.width() - kGroupTitleCorners, group->height());
  }
  if (const auto* label = qobject_cast<const QLabel*>(control)) {
    const int m = label->margin();
    return label->contentsRect().adjusted(m, m, -m, -m).size();
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    return style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).size();
  }
  return control->size();
}

// The cell's text rectangle as the view's style lays the cell out (check box, icon, text), less the
// margins the style keeps on either side of the text.
QSize ListCellRoom(const QTreeWidget* list, const QTreeWidgetItem* item, int column) {
  QStyle* style = list->style();
  QStyleOptionViewItem option;
  option.initFrom(list);
  option.font = item->font(column).resolve(list->font());
  option.fontMetrics = QFontMetrics(option.font);
  option.decorationSize = list->iconSize();
  option.decorationPosition = QStyleOptionViewItem::Left;
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  option.text = item->text(column);
  option.features = QStyleOptionViewItem::HasDisplay;
  if (item->data(column, Qt::CheckStateRole).isValid()) {
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.checkState = item->checkState(column);
  }
  if (!item->icon(column).isNull()) {
    option.features |= QStyleOptionViewItem::HasDecoration;
    option.icon = item->icon(column);
    option.decorationSize = item->icon(column).actualSize(list->iconSize());
  }
  const int row = list->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
  const QModelIndex index = row >= 0 ? list->model()->index(row, column) : QModelIndex();
  QRect cell = index.isValid() ? list->visualRect(index) : QRect();
  // a row not laid out yet: its column's width, the height its font asks for
  if (cell.isEmpty()) cell = QRect(0, 0, list->columnWidth(column), kUnboundedHeight);
  option.rect = cell;
  const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, list);
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  return QSize(text.width() - 2 * margin, cell.height());
}

void FitCaptions(QWidget* window) {
  if (!window) return;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->isWindow()) continue;
    if (qobject_cast<CColorHeaderCtrl*>(w)) {
      continue;  // it fits each section's title as it paints it
    } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
      FitHeader(header);
    } else if (auto* list = qobject_cast<QTreeWidget*>(w)) {
      FitListCells(list);
    } else if (!CaptionOf(w).isEmpty() || qobject_cast<QComboBox*>(w)) {
      FitWidgetFont(w, CaptionsOf(w));
    }
  }
}

}  // namespace controls
