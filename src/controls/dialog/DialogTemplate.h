// A dialog's template as a table of ours: the size in dialog units, the font, and one row per control
// (id, class, rectangle in dialog units, style, the string-table id of its text). The dialog builds
// its standard controls from it and the dialog font adjuster re-places them from it, so that the
// windows keep their layout in pixels whatever fonts the system has.
#pragma once

#include <QFont>
#include <QRect>
#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace controls {

enum class ControlClass { Button, Static, Edit, ComboBox, ListBox, Progress, Custom };

// The id unnamed static texts share.
constexpr int IDC_STATIC = -1;

struct DialogItem {
  int id;
  ControlClass cls;
  int x, y, cx, cy;    // dialog units
  uint32_t style;      // the window style: WS_VISIBLE, WS_GROUP, and the class's own style bits
  uint32_t textId;     // the text from the string table in the UI language; 0: the template text
  const char* text;    // the template text
};

struct DialogTemplate {
  int id;
  int cx, cy;          // dialog units
  uint32_t style;      // DS_SETFONT: the font below is the dialog's
  int pointSize;
  int weight;          // 100 ... 900, 400 normal
  bool italic;
  const char* face;
  const char* caption;
  bool hasMenu;
  std::vector<DialogItem> items;
};

// A font's dialog base units: the average character width (of the 52 letters, rounded) and the
// character height.
struct BaseUnits {
  int width;
  int height;
};
BaseUnits MeasureBaseUnits(const QFont& font);
QRect DialogUnitsToPixels(int x, int y, int cx, int cy, BaseUnits units);

// The template's font at dpi, extraHalfPixels halves of a pixel larger: -trunc(h + 0.5) as the
// dialog's height and -trunc(h + 1.5) as its controls' (extra 2), where h = points x dpi / 72.
QFont TemplateFont(const DialogTemplate& dialogTemplate, double dpi, int extraHalfPixels);

// Makes the template's controls as children of dialog, in template order, placed and sized in the
// dialog font at 96 dots per inch; custom controls come from makeCustom (which may return null to
// leave the place empty). Sizes the dialog's client area to the template.
void CreateDialogControls(QWidget* dialog, const DialogTemplate& dialogTemplate,
                          const std::function<QWidget*(const DialogItem&)>& makeCustom = {});

}  // namespace controls
