// A person's session with the main window on a real X screen, step by step: the card opens, Play,
// Pause, a click on the position slider, Next, Previous, fast forward, playing on into the next
// recording, the pointer over a button and a button held down, a click on a row, Esc, full screen in
// and out, the large view and back, a delete, a card without recordings. After each step every shown
// button must show, in the pixels the X server has, the cell of its skin that its state calls for
// (normal, hover, pressed, disabled; Play and Pause their own skins), the table header its sections,
// and the position thumb must stand where the clock says; full screen must show the picture where
// the fitting puts it. The card holds recordings of two lengths.
// The screenshots stay in build/screenshots/walk-*.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <set>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "controls/skin/CVxSkinButton.h"
#include "controls/skin/SkinResources.h"
#include "controls/slider/CBitmapSlider.h"
#include "controls/static/CColorCStatic.h"
#include "controls/static/CInfoView.h"
#include "controls/dialog/Window.h"
#include "controls/list/CColorListCtrl.h"
#include "controls/support/GuiTest.h"
#include "toolbox/CBackUpDlg.h"
#include "viewer/grid/CGridCtrl.h"
#include "viewer/source/CSourcegetDlg.h"
#include "viewer/screen/ScreenPixels.h"
#include "viewer/screen/SkinCellPixels.h"

using namespace viewer;

namespace {

constexpr int kFps = 10;
constexpr const char* kCard = "--recordings 3 --fps 10 --seconds 20,10";
constexpr int kLastFrameLong = 20 * kFps - 1;
constexpr int kLastFrameShort = 10 * kFps - 1;
constexpr unsigned kPlaySkin = 153;
constexpr unsigned kPauseSkin = 152;
constexpr unsigned kThumb = 347;
// Frame 1 of each recording is blue 40 all over (red and green run along x and y).
constexpr int kBlueFrame = 1;
constexpr int kPictureBlue = 40;
constexpr int kBlueSlack = 16;
// On the 1280 x 1024 screen the full-screen view's client area is the screen less 2 pixels at each
// edge; a 640 x 480 picture fitted to its aspect is a 4:3 band in its middle.
const QRect kClientArea(2, 2, 1276, 1020);
const QRect kAspectFitted(2, 34, 1276, 956);

QRect PictureBox(const QImage& screen) {
  return screentest::BoxOf(screen, [](QRgb c) { return std::abs(qBlue(c) - kPictureBlue) <= kBlueSlack; });
}

// Long enough for what a step sets off (the next recording's graph data, the player's first
// frames, queued paints) to reach the screen.
constexpr int kSettleMs = 600;

class Walk {
 public:
  explicit Walk(CDADADADlg& w) : w_(w) {}

  // Lets the step's effects reach the screen, then checks every shown button and the header.
  void Check(const std::string& step) {
    SCOPED_TRACE(step);
    Settle();
    const QImage screen = screentest::GrabScreen();
    screentest::Save(screen.copy(QRect(w_.mapToGlobal(QPoint(0, 0)), w_.size())), "walk-" + Number() + "-" + step);
    int shown = 0;
    const std::string buttons = screentest::ButtonsNotAsTheirState(screen, w_, &shown);
    EXPECT_TRUE(buttons.empty()) << buttons;
    // 18 in the small view, 10 in the large one, less those under a tooltip
    EXPECT_GE(shown, w_.m_nViewMode == 0 ? 8 : 14) << "buttons looked at";
    // the large view shows no table
    if (w_.Grid()->isVisible()) {
      const std::string header = screentest::HeaderNotDrawn(screen, *w_.Grid()->horizontalHeader());
      EXPECT_TRUE(header.empty()) << header;
    }
    EXPECT_EQ(w_.Button(IDC_PLAY)->SkinId(), w_.m_bPaused ? kPlaySkin : kPauseSkin);
    // while playing the clock and the thumb move on between the grab and the look at the clock
    if (w_.m_bPaused) ThumbAtTheClock(screen);
  }

  // Only the screenshot, of the whole screen: for a step where the window is covered.
  void Keep(const QImage& screen, const std::string& step) { screentest::Save(screen, "walk-" + Number() + "-" + step); }

  void Click(int id) {
    controls::CVxSkinButton* button = w_.Button(id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    QTest::mouseClick(button, Qt::LeftButton);
    guitest::ProcessPending();
  }

  int ThumbChecks() const { return thumbChecks_; }

 private:
  // The thumb's centre stands within the pixels of the second the clock shows, along the slider's
  // track, and the slider spans the frames of the recording in view.
  void ThumbAtTheClock(const QImage& screen) {
    controls::CBitmapSlider* slider = w_.PositionSlider();
    const int row = w_.State().m_nCurFileRow;
    if (!slider->isVisible() || row < 1) return;
    EXPECT_EQ(slider->GetRangeMax(), w_.m_nLastFrame);
    const int last = w_.m_nLastFrame;
    ASSERT_GT(last, 0);
    const int clock = SecondsOfDay(w_.InfoView()->timeText.toStdString());
    const int start = SecondsOfDay(LocalClock(w_.RecordingStart(row - 1)));
    const int second = clock - start;
    ASSERT_GE(second, 0) << w_.InfoView()->timeText.toStdString();
    const QImage thumb = controls::LoadBitmapResource(kThumb).convertToFormat(QImage::Format_RGB32);
    const std::optional<int> centre = screentest::CentreOfPicture(
        screen.copy(QRect(slider->mapToGlobal(QPoint(0, 0)), slider->size())), thumb, thumb.pixel(0, 0));
    ASSERT_TRUE(centre.has_value()) << "no thumb on the screen";
    ++thumbChecks_;
    auto pixel = [&](int frame) {
      return thumb.width() / 2 + int(std::trunc(double(frame) / last * (slider->width() - thumb.width())));
    };
    const int first = std::min(second * kFps, last), end = std::min((second + 1) * kFps - 1, last);
    EXPECT_GE(*centre, pixel(first)) << "the clock says " << w_.InfoView()->timeText.toStdString();
    EXPECT_LE(*centre, pixel(end)) << "the clock says " << w_.InfoView()->timeText.toStdString();
  }
  static int SecondsOfDay(const std::string& clock) {
    int h = 0, m = 0, sec = 0;
    if (std::sscanf(clock.c_str(), "%d:%d:%d", &h, &m, &sec) != 3) return -1;
    return (h * 60 + m) * 60 + sec;
  }
  static std::string LocalClock(int64_t t) {
    const time_t when = time_t(t);
    struct tm local {};
    localtime_r(&when, &local);
    char text[16] = {};
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
  }

  void Settle() {
    guitest::ProcessUntil([&] { return !w_.m_pGSensorWidget || w_.m_bGraphDataReady; });
    QTest::qWait(kSettleMs);
  }
  std::string Number() {
    ++step_;
    return (step_ < 10 ? "0" : "") + std::to_string(step_);
  }

  CDADADADlg& w_;
  int step_ = 0;
  int thumbChecks_ = 0;
};

}  // namespace

TEST(PersonsWalkThrough, EveryButtonShowsItsStateAndTheHeaderIsDrawnAfterEachStep) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1280, 1024));
  viewertest::MainWindowSession s;
  s.UseImages({s.MakeCard("walk.img", kCard), s.MakeCard("empty.img", "--recordings 0")});
  // the pointer away from the window: a button is hovered only where a step puts the pointer
  QCursor::setPos(0, 0);
  CDADADADlg& w = s.Start();
  ASSERT_TRUE(screentest::WaitForRecording(w, 1, kLastFrameLong));
  Walk walk(w);
  walk.Check("opened");

  walk.Click(IDC_PLAY);
  ASSERT_FALSE(w.m_bPaused);
  walk.Check("playing");
  walk.Click(IDC_PLAY);
  ASSERT_TRUE(w.m_bPaused);
  walk.Check("paused");

  controls::CBitmapSlider* slider = w.PositionSlider();
  QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() * 3 / 4, slider->height() / 2));
  guitest::ProcessPending();
  EXPECT_GT(w.State().m_nCurFrame, kLastFrameLong / 2);
  walk.Check("sought");

  walk.Click(IDC_NEXT);
  ASSERT_TRUE(screentest::WaitForRecording(w, 2, kLastFrameShort));
  walk.Check("next");
  walk.Click(IDC_PREVIOUS);
  ASSERT_TRUE(screentest::WaitForRecording(w, 1, kLastFrameLong));
  walk.Check("previous");

  walk.Click(IDC_FORWARD);
  walk.Check("fast-forward");
  walk.Click(IDC_STOP);
  walk.Check("stopped");

  // played on from near the end of the first recording into the second, by itself
  ASSERT_EQ(w.MoveToFilePos(w.State().m_table[0].nGroup, 1, kLastFrameLong - kFps), 1);
  walk.Click(IDC_PLAY);
  ASSERT_TRUE(screentest::WaitForRecording(w, 2, kLastFrameShort));
  walk.Check("played-into-next");
  walk.Click(IDC_PLAY);
  ASSERT_TRUE(w.m_bPaused);

  controls::CVxSkinButton* stop = w.Button(IDC_STOP);
  QTest::mouseMove(stop, stop->rect().center());
  ASSERT_TRUE(guitest::ProcessUntil([&] { return stop->IsHovering(); }));
  walk.Check("hover");
  QTest::mousePress(stop, Qt::LeftButton, {}, stop->rect().center());
  ASSERT_TRUE(stop->IsShownPushed());
  walk.Check("pressed");
  // let go away from the button: no click
  QTest::mouseMove(stop, QPoint(stop->width() / 2, -40));
  QTest::mouseRelease(stop, Qt::LeftButton, {}, QPoint(stop->width() / 2, -40));
  guitest::ProcessPending();
  ASSERT_FALSE(stop->IsShownPushed());

  QWidget* viewport = w.Grid()->viewport();
  QTest::mouseClick(viewport, Qt::LeftButton, {}, w.Grid()->visualRect(w.Grid()->model()->index(2, 1)).center());
  ASSERT_TRUE(screentest::WaitForRecording(w, 3, kLastFrameLong));
  walk.Check("row-clicked");

  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Escape);
  guitest::ProcessPending();
  ASSERT_TRUE(w.isVisible()) << "Esc closed the window";
  walk.Check("escape");

  // full screen on the frame whose blue marks the picture out from the black round it
  ASSERT_EQ(w.MoveToFilePos(w.State().m_table[2].nGroup, 3, kBlueFrame), 1);
  controls::CColorCStatic* view = w.View(0);
  QTest::mouseDClick(view, Qt::LeftButton, {}, view->rect().center());
  ASSERT_TRUE(guitest::ProcessUntil([&] { return w.m_bFullScreen && view->isWindow(); }));
  // the 640 x 480 picture fitted to its aspect, or filling the client area, by the ratio; the
  // engine's ratio and the window's flag may stand apart, so of two toggles one changes the fitting
  std::set<std::pair<int, int>> fittings;
  for (int toggle = 0; toggle < 3; ++toggle) {
    SCOPED_TRACE("full screen after " + std::to_string(toggle) + " ratio toggles");
    if (toggle > 0) w.OnRatio();
    const QImage shown = screentest::WaitForScreen([](const QImage& i) {
      const QRect box = PictureBox(i);
      return box == kAspectFitted || box == kClientArea;
    });
    walk.Keep(shown, "full-screen-ratio-toggled-" + std::to_string(toggle));
    const QRect box = PictureBox(shown);
    EXPECT_TRUE(box == kAspectFitted || box == kClientArea)
        << "the picture stands at " << box.x() << "," << box.y() << " " << box.width() << " x " << box.height();
    fittings.insert({box.width(), box.height()});
  }
  EXPECT_EQ(fittings.size(), 2u) << "the ratio toggles did not change the fitting";
  QTest::keyClick(&w, Qt::Key_Escape);
  ASSERT_TRUE(guitest::ProcessUntil([&] { return !w.m_bFullScreen && !view->isWindow(); }));
  walk.Check("back-from-full-screen");

  walk.Click(IDC_VIEW_SIZE);
  ASSERT_TRUE(guitest::ProcessUntil([&] { return w.m_nViewMode == 0; }));
  walk.Check("large-view");
  walk.Click(IDC_VIEW_SIZE);
  ASSERT_TRUE(guitest::ProcessUntil([&] { return w.m_nViewMode == 2; }));
  walk.Check("small-view");

  // the current recording deleted through the backup dialog: all its rows ticked, then its button
  const int rows = w.Grid()->GetRowCount();
  QTimer poll;
  bool deleteStarted = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* backup = qobject_cast<toolbox::CBackUpDlg*>(QApplication::activeModalWidget());
    if (!backup || !backup->isVisible()) return;
    poll.stop();
    backup->VideoList()->SetCheck(0, true);
    QTest::mouseClick(backup->ActionButton(), Qt::LeftButton);
    deleteStarted = true;
  });
  poll.start(10);
  walk.Click(IDC_DELETE);
  ASSERT_TRUE(guitest::ProcessUntil([&] { return deleteStarted; }));
  ASSERT_TRUE(guitest::ProcessUntil([&] { return !w.m_bJobRunning && w.Grid()->GetRowCount() == rows - 1; }));
  ASSERT_TRUE(guitest::ProcessUntil([&] { return w.Button(IDC_PLAY)->isEnabled(); }));
  walk.Check("deleted");

  // Open on the second drive, a card without recordings: the playback buttons are disabled
  viewertest::MainWindowSession::WhenModal([](QWidget* dialog) {
    auto* drives = qobject_cast<QComboBox*>(controls::GetDlgItem(dialog, CSourcegetDlg::kDriveBoxId));
    ASSERT_NE(drives, nullptr);
    ASSERT_GE(drives->count(), 2);
    drives->setCurrentIndex(1);
    QTest::mouseClick(controls::GetDlgItem(dialog, CSourcegetDlg::kApplyId), Qt::LeftButton);
  });
  walk.Click(IDC_OPEN);
  ASSERT_TRUE(guitest::ProcessUntil([&] { return !w.Button(IDC_PLAY)->isEnabled(); }));
  EXPECT_EQ(s.boxes.back(), "Disk data error or no video data!!");
  walk.Check("card-without-recordings");
  EXPECT_EQ(screentest::CellForState(*w.Button(IDC_NEXT)), screentest::kCellDisabled);
  EXPECT_GE(walk.ThumbChecks(), 10);
}
