// The table build under the wait dialog: its nested loop serves the worker's messages, but the main
// window takes no input and no source change until the build has ended; a card removal that comes
// meanwhile is handled after it.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>

#include "controls/message/QtMessageTarget.h"
#include "controls/message/WindowMessages.h"
#include "controls/skin/CVxSkinButton.h"
#include "engine/ctrl/EngineMessages.h"
#include "engine/pz/PZ.h"
#include "viewer/main/MainWindowSession.h"

using namespace viewer;
using viewertest::MainWindowSession;

namespace {

void QueueClick(QWidget* widget) {
  const QPointF at = QRectF(widget->rect()).center();
  const QPointF global = widget->mapToGlobal(at);
  QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                      Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));
}

void QueueCommand(CDADADADlg& window, int id) {
  platform::PostMessage(controls::TargetOf(&window), controls::WM_COMMAND,
                        controls::MAKEWPARAM(uint16_t(id), controls::BN_CLICKED), 0);
}

}  // namespace

TEST(MainWindowTableBuild, InputQueuedBeforeTheBuildIsNotHandledInsideIt) {
  MainWindowSession s;
  s.UseImages({s.MakeCard("card.img", "--recordings 3")});
  CDADADADlg& w = s.Start();
  ASSERT_EQ(w.m_strCardDrive, "D:\\");
  ASSERT_EQ(w.m_nLastFileIdx, 2);

  // what a person did while the UI thread sat in the card opening: Exit clicked, its command queued,
  // a file dropped on the window, the window closed from its frame
  QueueClick(w.Button(IDC_EXIT));
  QueueCommand(w, IDC_EXIT);
  QMimeData dropped;
  dropped.setUrls({QUrl::fromLocalFile(s.dir.File("elsewhere.avi").c_str())});
  QCoreApplication::postEvent(&w, new QDropEvent(QPointF(300, 300), Qt::CopyAction, &dropped, Qt::LeftButton,
                                                 Qt::NoModifier));
  QCoreApplication::postEvent(&w, new QCloseEvent());

  EXPECT_EQ(w.RunTableBuild(), 1);
  QCoreApplication::processEvents();
  EXPECT_TRUE(w.isVisible()) << "Exit was handled while the worker walked the player's list";
  EXPECT_NE(w.m_pPlayer, nullptr);
  EXPECT_EQ(w.State().m_cSourceKind, viewer::kSourceCard) << "the dropped file replaced the source during the build";
  EXPECT_EQ(w.m_strCardDrive, "D:\\");
  EXPECT_TRUE(PZ_IsOpen(w.m_pPlayer));
  EXPECT_EQ(w.m_nLastFileIdx, 2);
  EXPECT_TRUE(s.boxes.empty());

  // once the build has ended the window takes input again
  QTest::mouseClick(w.Button(IDC_EXIT), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_FALSE(w.isVisible());
}

TEST(MainWindowTableBuild, ACardRemovalDuringTheBuildIsHandledAfterIt) {
  MainWindowSession s;
  s.UseImages({s.MakeCard("card.img", "--recordings 3")});
  CDADADADlg& w = s.Start();
  ASSERT_EQ(w.m_strCardDrive, "D:\\");

  platform::PostMessage(controls::TargetOf(&w), WM_CARD_REMOVED, 0, 0);
  EXPECT_EQ(w.RunTableBuild(), 1);
  EXPECT_EQ(w.m_strCardDrive, "D:\\") << "the source was closed while the worker read its list";
  EXPECT_TRUE(PZ_IsOpen(w.m_pPlayer));
  EXPECT_EQ(w.m_nLastFileIdx, 2);

  QCoreApplication::processEvents();
  EXPECT_TRUE(w.m_strCardDrive.empty()) << "the removal is handled once the build has ended";
  EXPECT_FALSE(PZ_IsOpen(w.m_pPlayer));
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.Button(IDC_OPEN)->isEnabled());
}
