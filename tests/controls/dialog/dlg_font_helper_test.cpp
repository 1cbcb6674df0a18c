/*
 * Dialog templates are turned into Qt widgets here and checked in pixels: first the font computed
 * from the point size, then the placement that CDlgFontHelper applies to a dialog already built,
 * and last the controls that CreateDialogControls makes. The helper needs the controls to exist
 * first, as it looks up windows by item id in template order.
 */
#include "controls/dialog/CDlgFontHelper.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "controls/dialog/DialogTemplate.h"
#include "controls/dialog/Window.h"
#include "controls/message/WindowMessages.h"
#include "controls/support/GuiTest.h"

using namespace controls;

namespace {

// Two items share IDC_STATIC on purpose, so that the lookup of repeated ids is tested; the button
// comes last so that a stop at an earlier item shows on it.
DialogTemplate Template(int points, const char* face) {
  return {500, 200, 100, DS_SETFONT | WS_POPUP, points, 400, false, face, "T", false,
          {{IDC_STATIC, ControlClass::Static, 10, 10, 60, 8, WS_CHILD | WS_VISIBLE, 0, "first"},
           {IDC_STATIC, ControlClass::Static, 10, 24, 60, 8, WS_CHILD | WS_VISIBLE, 0, "second"},
           {IDOK, ControlClass::Button, 140, 80, 50, 14, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, "OK"}}};
}

}  // namespace

TEST(DlgFontHelper, FontsFromTheTemplatesPointSizeAt96Dpi) {
  // Pixels are points * 96 / 72: 8 points give 10.67, rounded to 11, and 9 give 12. A negative
  // size counts by its magnitude. Controls are expected one pixel larger than the dialog.
  struct Case {
    int points, dialogPixels, controlPixels;
  } cases[] = {{8, 11, 12}, {9, 12, 13}, {-9, 12, 13}};
  for (const auto& c : cases) {
    DialogTemplate t = Template(c.points, "Microsoft Sans Serif");
    EXPECT_EQ(TemplateFont(t, 96.0, 0).pixelSize(), c.dialogPixels) << c.points;
    EXPECT_EQ(TemplateFont(t, 96.0, 2).pixelSize(), c.controlPixels) << c.points;
  }
  // 12 points would give 16 pixels, so the 11 below shows that the template's size was ignored.
  DialogTemplate noFont = Template(12, "Whatever");
  noFont.style &= ~DS_SETFONT;  // without its own font: 8 points of the default face
  EXPECT_EQ(TemplateFont(noFont, 96.0, 0).pixelSize(), 11);
  EXPECT_EQ(TemplateFont(noFont, 96.0, 0).family().toStdString(), "Microsoft Sans Serif");
}

TEST(DlgFontHelper, PlacesTheDialogAndEachControlFromDialogUnits) {
  DialogTemplate t = Template(9, "No Such Face At All");  // the font mapper picks a face of that height
  QWidget dialog;
  CreateDialogControls(&dialog, t);
  dialog.move(40, 30);
  QWidget* first = dialog.findChildren<QLabel*>()[0];
  QWidget* second = dialog.findChildren<QLabel*>()[1];
  // Both labels are squashed first, so the geometries checked below can only come from Apply.
  first->setGeometry(0, 0, 1, 1);
  second->setGeometry(0, 0, 1, 1);
  QFont before = dialog.font();
  {
    CDlgFontHelper helper;
    helper.Apply(&dialog, t, 144.0);  // 9 points at 144 dots per inch: h = 18
    // Expected places are computed from the same mapped font, so the test does not depend on which
    // face the machine has.
    BaseUnits u = MeasureBaseUnits(TemplateFont(t, 144.0, 0));
    EXPECT_EQ(dialog.font().pixelSize(), 18);
    EXPECT_EQ(dialog.size(), DialogUnitsToPixels(0, 0, 200, 100, u).size());
    // Apply resizes the dialog but leaves it where it was moved.
    EXPECT_EQ(dialog.pos(), QPoint(40, 30));
    // items sharing an id find one window each, in order
    EXPECT_EQ(first->geometry(), DialogUnitsToPixels(10, 10, 60, 8, u));
    EXPECT_EQ(second->geometry(), DialogUnitsToPixels(10, 24, 60, 8, u));
    EXPECT_EQ(GetDlgItem(&dialog, IDOK)->geometry(), DialogUnitsToPixels(140, 80, 50, 14, u));
    EXPECT_EQ(GetDlgItem(&dialog, IDOK)->font().pixelSize(), 19);
  }
  // the dialog gets its font back when the helper goes; the controls keep theirs
  EXPECT_EQ(dialog.font(), before);
  EXPECT_EQ(GetDlgItem(&dialog, IDOK)->font().pixelSize(), 19);
}

TEST(DlgFontHelper, StopsAtTheFirstItemWithoutAWindow) {
  DialogTemplate t = Template(8, "Microsoft Sans Serif");
  QWidget dialog;
  CreateDialogControls(&dialog, t);
  // Deleting the widget takes it out of the dialog's children, so the lookup for the second item
  // fails.
  delete dialog.findChildren<QLabel*>()[1];  // the second static is gone
  QWidget* ok = GetDlgItem(&dialog, IDOK);
  // An odd geometry that no template item would give, so any placement of the button would show.
  ok->setGeometry(1, 2, 3, 4);
  CDlgFontHelper helper;
  helper.Apply(&dialog, t, 96.0);
  EXPECT_EQ(ok->geometry(), QRect(1, 2, 3, 4));  // never reached
}

TEST(DialogTemplate, BuildsStandardControlsWithTheirIdsStylesAndTexts) {
  // "Ok" differs from the template's "OK" so that the check can tell which of the two was used.
  guitest::ScopedStrings strings({{128, "Ok"}});
  DialogTemplate t{600, 100, 50, DS_SETFONT, 8, 400, false, "Microsoft Sans Serif", "C", false,
                   {{1, ControlClass::Button, 5, 5, 40, 14, WS_CHILD | WS_VISIBLE, 128, "OK"},
                    {1001, ControlClass::Static, 5, 25, 40, 8, WS_CHILD, 0, "hidden"},
                    {1002, ControlClass::Button, 50, 5, 40, 14, WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, "off"},
                    {1003, ControlClass::Custom, 50, 25, 40, 8, WS_CHILD | WS_VISIBLE, 0, ""}}};
  QWidget dialog;
  QLabel* custom = nullptr;
  CreateDialogControls(&dialog, t, [&](const DialogItem& item) {
    // Made without a parent; CreateDialogControls has to adopt it, which the parent check below
    // confirms.
    custom = new QLabel("custom");
    EXPECT_EQ(item.id, 1003);
    return custom;
  });
  auto* ok = qobject_cast<QPushButton*>(GetDlgItem(&dialog, 1));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text().toStdString(), "Ok");  // the text id wins over the template text
  // The dialog is never shown, so isVisible would be false for every control; isHidden reads the
  // control's own state.
  EXPECT_TRUE(GetDlgItem(&dialog, 1001)->isHidden());
  EXPECT_FALSE(GetDlgItem(&dialog, 1002)->isEnabled());
  EXPECT_EQ(GetDlgItem(&dialog, 1003), custom);
  EXPECT_EQ(custom->parentWidget(), &dialog);
  // The style bit must stay readable as well as disable the widget.
  EXPECT_EQ(GetWindowStyle(GetDlgItem(&dialog, 1002)) & WS_DISABLED, WS_DISABLED);
}
