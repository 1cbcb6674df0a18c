/*
 * Exercises CVxSkinButton, which draws itself from a strip of four state pictures and behaves as a
 * push button, check box or radio button according to its style bits. Fixture puts one button into
 * a window that records its messages; Shows compares the grabbed button with a cell of the strip,
 * and Clicks counts the notifications the parent has received. State changes happen at once,
 * whereas clicks and the clearing of other radio buttons are posted. A test therefore reads the
 * state before or after ProcessPending depending on which of the two it means.
 */
#include "controls/skin/CVxSkinButton.h"

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>

#include "controls/dialog/Window.h"
#include "controls/message/WindowMessages.h"
#include "controls/skin/SkinResources.h"
#include "controls/support/GuiTest.h"
#include "fixtures/TempDir.h"

using controls::CVxSkinButton;
using namespace controls;

namespace {

constexpr int kPlaySkin = 153;

// The strip is cut into four equal cells in the order normal, hover, pressed, disabled. Both
// pictures must have the same pixel format for a plain comparison, hence the conversion.
QImage Cell(unsigned skin, int cell) {
  QImage strip = LoadBitmapResource(skin).convertToFormat(QImage::Format_RGB32);
  int w = strip.width() / 4;
  return strip.copy(cell * w, 0, w, strip.height());
}

struct Fixture {
  guitest::RecordingWindow window;
  CVxSkinButton* button;
  // The window is the button's parent and deletes it. The id comes first and the style next, as in
  // the other tests that set them; SetSkin then gives the button its size.
  Fixture(uint32_t style = BS_PUSHBUTTON, int id = 1002) {
    window.resize(200, 100);
    button = new CVxSkinButton(&window);
    SetDlgCtrlID(button, id);
    button->PreSubclassWindow(style);
    button->SetSkin(kPlaySkin);
    button->move(20, 20);
    window.show();
    guitest::ProcessPending();
  }
  bool Shows(int cell) { return guitest::Grab(button) == Cell(kPlaySkin, cell); }
  // Handles the waiting events first, since a click is posted. The count covers everything since
  // the window was made, so the tests compare running totals.
  int Clicks() {
    guitest::ProcessPending();
    int n = 0;
    for (const auto& m : window.Messages())
      if (m.id == WM_COMMAND && HIWORD(m.wParam) == BN_CLICKED && LOWORD(m.wParam) == GetDlgCtrlID(button)) ++n;
    return n;
  }
};

}  // namespace

TEST(SkinButton, SizesItselfToOneCellAndShowsTheCellOfEachState) {
  Fixture f;
  EXPECT_EQ(f.button->size(), QSize(32, 32));
  int w = 0, h = 0;
  f.button->GetSize(w, h);
  EXPECT_EQ(QSize(w, h), QSize(32, 32));
  EXPECT_TRUE(f.Shows(0));                                   // normal
  QTest::mouseMove(f.button, QPoint(10, 10));
  EXPECT_TRUE(f.button->IsHovering());
  EXPECT_TRUE(f.Shows(1));                                   // hover
  QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(f.Shows(2));                                   // pressed
  QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(10, 10));
  f.button->setEnabled(false);
  EXPECT_TRUE(f.Shows(3));                                   // disabled
}

TEST(SkinButton, APushButtonClicksOnReleaseOverItOnly) {
  Fixture f;
  QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(f.Clicks(), 1);
  // The message names its sender in lParam, as the button's message target rather than a widget
  // pointer.
  ASSERT_EQ(f.window.Messages().back().lParam, reinterpret_cast<intptr_t>(TargetOf(f.button)));
  // held down, moved off (the look goes back to normal: hover was cleared by the press) and back
  QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(5, 5));
  // The button is 32 pixels wide, so x 60 is outside while the press still holds the mouse.
  QTest::mouseMove(f.button, QPoint(60, 5));
  EXPECT_TRUE(f.Shows(0));
  QTest::mouseMove(f.button, QPoint(6, 6));
  EXPECT_TRUE(f.Shows(2));
  QTest::mouseMove(f.button, QPoint(60, 5));
  QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(60, 5));
  EXPECT_EQ(f.Clicks(), 1);
  // a push button has no check state
  f.button->SetCheck(1);
  EXPECT_EQ(f.button->GetCheck(), 0);
  // The same request by message must be ignored just like the direct call.
  platform::PostMessage(TargetOf(f.button), BM_SETCHECK, 1, 0);
  guitest::ProcessPending();
  EXPECT_EQ(f.button->GetCheck(), 0);
}

TEST(SkinButton, ACheckBoxTogglesBeforeItsParentHearsOfTheClick) {
  Fixture f(BS_AUTOCHECKBOX);
  EXPECT_EQ(f.button->GetKind(), CVxSkinButton::kCheckBox);
  QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(f.button->GetCheck(), 1);  // already, while the click still waits for the parent
  EXPECT_TRUE(f.Shows(2));
  EXPECT_EQ(f.Clicks(), 1);
  // released outside: unchanged, no click
  QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseMove(f.button, QPoint(80, 5));
  QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(80, 5));
  // Still the 1 from the first click: leaving before the release cancels the toggle.
  EXPECT_EQ(f.button->GetCheck(), 1);
  EXPECT_EQ(f.Clicks(), 1);
  // a double click is two clicks (the system sends press, release, double click, release): the
  // parent hears of both changes
  QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseDClick(f.button, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(5, 5));
  // The check goes from 1 to 0 with the click and back to 1 with the double click, and each change
  // adds one to the single click counted so far.
  EXPECT_EQ(f.button->GetCheck(), 1);
  EXPECT_EQ(f.Clicks(), 3);
}

TEST(SkinButton, SpaceTogglesOncePerPressAndClicksOnRelease) {
  Fixture f(BS_AUTOCHECKBOX);
  f.button->setFocus();
  QTest::keyPress(f.button, Qt::Key_Space);
  EXPECT_EQ(f.button->GetCheck(), 1);
  // The key changes the state when it goes down, but the parent hears of it only when the key
  // comes up.
  EXPECT_EQ(f.Clicks(), 0);
  // Built by hand to set the auto-repeat flag, as a held key does. Were it taken for a new press,
  // the check would flip back to 0.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
  QCoreApplication::sendEvent(f.button, &repeat);
  EXPECT_EQ(f.button->GetCheck(), 1);
  QTest::keyRelease(f.button, Qt::Key_Space);
  EXPECT_EQ(f.Clicks(), 1);
}

TEST(SkinButton, CheckingARadioButtonClearsTheOthersOfItsGroupLater) {
  guitest::RecordingWindow window;
  std::vector<CVxSkinButton*> radios;
  for (int i = 0; i < 4; ++i) {
    auto* b = new CVxSkinButton(&window);
    SetDlgCtrlID(b, 1116 + i);
    // WS_GROUP starts a new group, so buttons 0 to 2 belong together and 3 stands alone.
    b->PreSubclassWindow(BS_AUTORADIOBUTTON | ((i == 0 || i == 3) ? WS_GROUP : 0));
    b->SetSkin(177);
    b->move(30 * i, 0);
    radios.push_back(b);
  }
  window.show();
  // Both may be checked at the same time, being in different groups.
  for (auto* r : {radios[1], radios[3]}) r->SetCheck(1);
  guitest::ProcessPending();
  radios[2]->SetCheck(1);
  EXPECT_EQ(radios[1]->GetCheck(), 1);  // not yet: the clearing is posted
  guitest::ProcessPending();
  EXPECT_EQ(radios[2]->GetCheck(), 1);
  EXPECT_EQ(radios[1]->GetCheck(), 0);
  EXPECT_EQ(radios[0]->GetCheck(), 0);
  EXPECT_EQ(radios[3]->GetCheck(), 1);  // another group
  QTest::mouseClick(radios[1], Qt::LeftButton, {}, QPoint(3, 3));  // a click checks it the same way
  guitest::ProcessPending();
  EXPECT_EQ(radios[1]->GetCheck(), 1);
  EXPECT_EQ(radios[2]->GetCheck(), 0);
}

TEST(SkinButton, ASkinFileOfAnotherWidthChangesTheCellAndTheSize) {
  fixtures::TempDir dir;
  std::filesystem::create_directories(dir.Path() / "UI");
  QImage wide(160, 40, QImage::Format_RGB32);
  wide.fill(Qt::darkCyan);
  wide.save(QString::fromStdString((dir.Path() / "UI" / "Play.bmp").string()), "BMP");
  // The skin file is looked up relative to the current directory, so that has to point at the
  // temporary folder while SetSkin runs. It is put back before the checks and before the folder
  // goes.
  auto back = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  CVxSkinButton play, other;
  play.SetSkin(kPlaySkin);
  other.SetSkin(304);  // no skin file is looked for: the built-in one
  std::filesystem::current_path(back);
  // The file is 160 pixels wide and four cells make a strip, so one cell is 40; the height is
  // taken whole.
  EXPECT_EQ(play.size(), QSize(40, 40));
  EXPECT_EQ(other.size(), QSize(32, 32));
  CVxSkinButton none;
  // An id without a picture leaves the button with no size.
  none.SetSkin(999999);
  EXPECT_EQ(none.size(), QSize(0, 0));
}
