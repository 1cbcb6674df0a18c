// Captions that fit their controls. The windows keep their pixel layout in every language, and the
// faces that cover every table have taller lines than the faces the layout was drawn for (the CJK
// face's line is nearly one and a half of its size): a caption that does not fit its control's room,
// in width or in line height, gets the largest smaller size at which it fits, down to a size that
// can still be read. A text that does not fit even then keeps its font (and is cut as before).
#pragma once

#include <QFont>
#include <QSize>
#include <QString>

class QHeaderView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace controls {

// The smallest size, in pixels, a caption is made.
constexpr int kMinCaptionPixels = 9;

// font, or the largest smaller size of it at which text fits room on one line (its whole line height
// included); font itself when no readable size fits.
QFont FittedFont(const QFont& font, const QString& text, QSize room);

// The caption of a control and the room its style leaves for it: labels, push, check and radio
// buttons, group titles, combo boxes (each choice); an empty text for anything else.
QString CaptionOf(const QWidget* control);
QSize CaptionRoom(const QWidget* control);

// The room of a list cell's text beside its check box and icon.
QSize ListCellRoom(const QTreeWidget* list, const QTreeWidgetItem* item, int column);

// Fits the caption of every control of window, each list's header sections (one size for the header)
// and each list's cells. Call it once the window's texts and fonts are set.
void FitCaptions(QWidget* window);

}  // namespace controls
