// The tool box as a person reaches it: the main window's tool box button opens it modally over the
// main window; closing it hands the chosen drive back. On a real screen (the ctest run under Xvfb)
// the picture is of the screen with both windows.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "controls/skin/CVxSkinButton.h"
#include "toolbox/ToolBoxRig.h"

using namespace toolboxtest;
using enum toolbox::CFormatDlgIds::ControlId;

TEST(ToolBoxFromMainWindow, TheToolBoxButtonOpensItOverTheMainWindow) {
  ToolBoxRig rig;
  rig.cards.Cards({4 * kGiB, 4 * kGiB});
  rig.InitMainWindow();
  rig.main.show();
  guitest::ProcessPending();
  bool seen = false;
  QRect toolBoxPlace;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<toolbox::CFormatDlg*>(QApplication::activeModalWidget());
    if (!box || seen) return;
    seen = true;
    toolBoxPlace = box->frameGeometry();
    QTest::qWait(300);  // painted
    QImage picture;
    if (QGuiApplication::platformName() == "xcb" && QGuiApplication::primaryScreen())
      picture = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    else
      picture = guitest::Grab(box);
    guitest::SaveScreenshot(picture, "toolbox-from-main-window");
    Choose(box, IDC_DRIVE_BOX, 1);
    box->close();
  });
  watch.start(20);
  controls::CVxSkinButton* button = rig.main.Button(viewer::IDC_TOOLBOX);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(guitest::ProcessUntil([&] { return seen && !QApplication::activeModalWidget(); }));
  watch.stop();
  EXPECT_EQ(toolBoxPlace.width() >= 800, true);
  EXPECT_NEAR(toolBoxPlace.center().x(), rig.main.frameGeometry().center().x(), 3) << "centred on the main window";
  EXPECT_EQ(rig.main.m_driveList, std::vector<std::string>{"E:\\"});
  EXPECT_TRUE(rig.main.isVisible()) << "no format: the program goes on";
}
