// Full screen on a real screen (1280 x 1024): a double click on the video gives the picture the whole
// screen, fitted by the full-screen rules (ratio 0 keeps the recording's aspect, ratio 1 fills the
// client area, 2 pixels in from each edge), for a one-camera and a two-camera recording; a second
// double click gives the main window back as it was.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "controls/slider/CBitmapSlider.h"
#include "controls/static/CColorCStatic.h"
#include "controls/support/GuiTest.h"
#include "viewer/screen/ScreenPixels.h"

using namespace viewer;

namespace {

constexpr int kLastFrame = 2 * 10 - 1;
constexpr const char* kCard = "--recordings 3 --sizes 640x480,1280x480,320x240 --fps 10 --seconds 2";
// Frame 1 of every recording is blue 40 all over (red and green run along x and y), so the picture
// stands out from the black round it wherever it is.
constexpr int kShownFrame = 1;
constexpr int kPictureBlue = 40;
constexpr int kBlueSlack = 16;
const QSize kScreen(1280, 1024);

QRect PictureBox(const QImage& screen) {
  return screentest::BoxOf(screen, [](QRgb c) { return std::abs(qBlue(c) - kPictureBlue) <= kBlueSlack; });
}

struct Fitting {
  const char* name;
  QRect ratio0;  // the recording's aspect
  QRect ratio1;  // the whole client area
};

// The client area is the screen less 2 pixels at each edge: (2, 2) - (1278, 1022).
const QRect kClientArea(2, 2, 1276, 1020);

}  // namespace

TEST(FullScreenOnScreen, TheFullScreenFittingAppliesToBothRatiosAndLeavingGivesTheWindowBack) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->size(), kScreen);
  viewertest::MainWindowSession s;
  s.UseImages({s.MakeCard("full.img", kCard)});
  CDADADADlg& w = s.Start();
  ASSERT_TRUE(screentest::WaitForRecording(w, 1, kLastFrame));
  controls::CColorCStatic* view = w.View(0);

  const Fitting fittings[] = {
      // 4:3 in the middle: 1276 wide, 3/4 of it high less the rounding, 32 rows off top and bottom
      {"one camera, 640 x 480", QRect(2, 34, 1276, 956), kClientArea},
      // 8:3 for the two pictures side by side, 272 rows off top and bottom
      {"two cameras, 1280 x 480", QRect(2, 274, 1276, 476), kClientArea},
      // a size the fitting table does not name fills the client area at either ratio
      {"another size, 320 x 240", kClientArea, kClientArea},
  };
  int row = 1;
  for (const Fitting& f : fittings) {
    SCOPED_TRACE(f.name);
    if (row > 1) {
      w.OnBnClickedNext();
      ASSERT_TRUE(screentest::WaitForRecording(w, row, kLastFrame));
    }
    ASSERT_EQ(w.MoveToFilePos(w.State().m_table[size_t(row - 1)].nGroup, row, kShownFrame), 1);
    const QRect viewPlace = view->geometry();
    const QRect windowPlace = w.geometry();
    const QRect windowOnScreen(w.mapToGlobal(QPoint(0, 0)), w.size());
    const QRect viewOnScreen(view->mapToGlobal(QPoint(0, 0)), view->size());
    const QImage before = screentest::WaitForScreen([&](const QImage& shown) {
      return !PictureBox(shown.copy(viewOnScreen)).isEmpty();
    }).copy(windowOnScreen);
    screentest::Save(before, "full-screen-before-" + std::to_string(row));

    QTest::mouseDClick(view, Qt::LeftButton, {}, view->rect().center());
    guitest::ProcessPending();
    ASSERT_TRUE(w.m_bFullScreen);
    ASSERT_TRUE(view->isWindow());
    EXPECT_EQ(view->geometry(), QRect(QPoint(0, 0), kScreen));
    const platform::RECT client = view->ClientRectOnScreen();
    EXPECT_EQ(QRect(client.left, client.top, client.Width(), client.Height()), kClientArea);

    // the engine's ratio follows each toggle of the window's flag; they start apart (0 and 1), so
    // the first toggle changes nothing and the second one the fitting
    for (int toggle = 0; toggle < 3; ++toggle) {
      SCOPED_TRACE("after " + std::to_string(toggle) + " ratio toggles, the window's flag " + std::to_string(w.m_bRatio));
      if (toggle > 0) w.OnRatio();
      // the first recording meets the start's ratios; the others the engine's 1 of the one before's end
      const bool engineRatio = row == 1 ? toggle == 2 : toggle != 1;
      const QRect want = engineRatio ? f.ratio1 : f.ratio0;
      const QImage shown = screentest::WaitForScreen([&](const QImage& i) { return PictureBox(i) == want; });
      screentest::Save(shown, "full-screen-" + std::to_string(row) + "-toggled-" + std::to_string(toggle));
      EXPECT_EQ(PictureBox(shown), want);
    }

    QTest::mouseDClick(view, Qt::LeftButton, {}, view->rect().center());
    guitest::ProcessPending();
    EXPECT_FALSE(w.m_bFullScreen);
    EXPECT_FALSE(view->isWindow());
    EXPECT_EQ(view->geometry(), viewPlace);
    EXPECT_EQ(w.geometry(), windowPlace);
    const QImage after = screentest::WaitForScreen([&](const QImage& i) { return i.copy(windowOnScreen) == before; })
                             .copy(windowOnScreen);
    screentest::Save(after, "full-screen-after-" + std::to_string(row));
    EXPECT_TRUE(after == before) << "the main window does not look as it did before full screen";
    ++row;
  }
}
