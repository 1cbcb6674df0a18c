// The dialog font adjuster: gives a dialog the font of its template at a given resolution and places
// the dialog and each of its controls in the pixels that the template's dialog units make in that
// font, so that the skinned windows keep their pixel layout whatever the system's font settings.
#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>

#include "controls/dialog/DialogTemplate.h"

namespace controls {

class CDlgFontHelper {
 public:
  CDlgFontHelper() = default;
  ~CDlgFontHelper() { Restore(); }
  CDlgFontHelper(const CDlgFontHelper&) = delete;
  CDlgFontHelper& operator=(const CDlgFontHelper&) = delete;

  // Re-creates the dialog's font from the template, resizes the dialog (its client area keeps its
  // top-left corner) and re-places every control of the template with its font; stops at the first
  // template item whose control is not found among the remaining children.
  void Apply(QWidget* dialog, const DialogTemplate& dialogTemplate, double dotsPerInch);
  // Gives the dialog its previous font back; its controls keep the fonts Apply gave them.
  void Restore();

 private:
  QPointer<QWidget> dialog_;
  QFont previousFont_;
};

}  // namespace controls
