// The tool box as a person reaches it: the main window's tool box button opens it modally over the
// main window; closing it hands the chosen drive back. On a real screen (the ctest run under Xvfb)
// the picture is of the screen with both windows.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "controls/list/CColorListCtrl.h"
#include "controls/skin/CVxSkinButton.h"
#include "toolbox/ToolBoxRig.h"
#include "viewer/lang/StringTables.h"
#include "viewer/main/CDADADADlg.h"

using namespace toolboxtest;
using enum toolbox::CFormatDlgIds::ControlId;

namespace {

// The main window after its own start-up (its controller, player and the start-up card scan); the
// cards must be there first.
std::unique_ptr<viewer::CDADADADlg> StartedMainWindow() {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto main = std::make_unique<viewer::CDADADADlg>();
  main->OnInitDialog();
  guitest::ProcessPending();
  return main;
}

}  // namespace

TEST(ToolBoxFromMainWindow, TheToolBoxButtonOpensItOverTheMainWindow) {
  ToolBoxRig rig;
  rig.cards.Cards({4 * kGiB, 4 * kGiB});
  std::unique_ptr<viewer::CDADADADlg> mainWindow = StartedMainWindow();
  viewer::CDADADADlg& main = *mainWindow;
  main.show();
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
  controls::CVxSkinButton* button = main.Button(viewer::IDC_TOOLBOX);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(guitest::ProcessUntil([&] { return seen && !QApplication::activeModalWidget(); }));
  watch.stop();
  EXPECT_EQ(toolBoxPlace.width() >= 800, true);
  EXPECT_NEAR(toolBoxPlace.center().x(), main.frameGeometry().center().x(), 3) << "centred on the main window";
  EXPECT_EQ(main.State().m_driveList, std::vector<std::string>{"E:\\"});
  EXPECT_TRUE(main.isVisible()) << "no format: the program goes on";
}

// The commands the tool box gives the main window through its host interface, as the main window
// carries them out: its texts in the new language, and the end of the program after a format.
TEST(ToolBoxFromMainWindow, TheMainWindowCarriesOutTheToolBoxsCommands) {
  ToolBoxRig rig;
  rig.cards.Cards({4 * kGiB});
  std::unique_ptr<viewer::CDADADADlg> main = StartedMainWindow();
  const viewer::StringTables& tables = viewer::StringTables::Program();
  toolbox::ToolBoxHost& host = *main;
  main->FileList()->headerItem()->setText(0, "stale");
  viewer::theApp.SetUiLanguage(platform::kLangJapanese);
  host.RefreshLanguage();
  EXPECT_EQ(main->FileList()->headerItem()->text(0).toStdString(), tables.Lookup(platform::kLangJapanese, 102));
  EXPECT_EQ(main->Button(viewer::IDC_OPEN)->toolTip().toStdString(), tables.Lookup(platform::kLangJapanese, 106));
  viewer::theApp.SetUiLanguage(platform::kLangEnglish);
  host.RefreshLanguage();
  EXPECT_EQ(main->Button(viewer::IDC_OPEN)->toolTip().toStdString(), tables.Lookup(platform::kLangEnglish, 106));
  EXPECT_EQ(host.MainWindowFrame(), main->frameGeometry());
  main->show();
  host.ExitAfterFormat();
  EXPECT_EQ(main->result(), controls::IDOK) << "the main window's Exit ended its loop";
}
