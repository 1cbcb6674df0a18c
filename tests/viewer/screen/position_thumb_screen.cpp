// The position slider on a real screen: in each view mode the thumb stands at the pixel of its frame
// along the slider's own track, a click seeks to the frame under it, and the acceleration graph's
// cursor keeps its place beside the thumb. Frames of 20 s at 10 fps, as a person's card has them.
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>

#include "controls/skin/SkinResources.h"
#include "controls/slider/CBitmapSlider.h"
#include "controls/support/GuiTest.h"
#include "toolbox/gsensor/CGSensor.h"
#include "viewer/screen/ScreenPixels.h"

using namespace viewer;
using screentest::CentreOfPicture;
using screentest::GrabOnScreen;

namespace {

constexpr int kLastFrame = 20 * 10 - 1;
constexpr const char* kCard = "--recordings 2 --fps 10 --seconds 20 --width 64 --height 48";
constexpr unsigned kThumb = 347;
constexpr int kThumbWidth = 23;
constexpr int kGraphCursorOffset = 9;
const QRgb kGraphCursor = qRgb(0xFF, 0xFF, 0x00);

// The thumb centre's pixel for a frame along a track of the given width: its half width, then the
// share of the frame in what is left of the track.
int PixelOfFrame(int frame, int width, int lastFrame = kLastFrame) {
  return kThumbWidth / 2 + int(std::trunc(double(frame) / lastFrame * (width - kThumbWidth)));
}
int FrameOfPixel(int pixel, int width) {
  return int(std::trunc(double(pixel - kThumbWidth / 2) / (width - kThumbWidth) * kLastFrame));
}

std::optional<int> ThumbOnScreen(const controls::CBitmapSlider* slider) {
  const QImage thumb = controls::LoadBitmapResource(kThumb).convertToFormat(QImage::Format_RGB32);
  return CentreOfPicture(GrabOnScreen(slider), thumb, thumb.pixel(0, 0));
}

// The columns of the graph where its cursor is drawn.
std::vector<int> CursorColumns(const QImage& graph) {
  std::vector<int> columns;
  for (int x = 0; x < graph.width(); ++x) {
    int yellow = 0;
    for (int y = 0; y < graph.height(); ++y) yellow += (graph.pixel(x, y) & 0xFFFFFF) == (kGraphCursor & 0xFFFFFF);
    if (yellow > graph.height() / 2) columns.push_back(x);
  }
  return columns;
}

struct Mode {
  int mode;
  int sliderWidth;
  void (CDADADADlg::*command)();
};

}  // namespace

TEST(PositionThumbOnScreen, ThumbStandsAtItsFrameAndAClickSeeksUnderItInEveryViewMode) {
  viewertest::MainWindowSession s;
  s.UseImages({s.MakeCard("thumb.img", kCard)});
  CDADADADlg& w = s.Start();
  ASSERT_TRUE(screentest::WaitForRecording(w, 1, kLastFrame));
  controls::CBitmapSlider* slider = w.PositionSlider();
  ASSERT_EQ(slider->GetRangeMin(), 0);
  ASSERT_EQ(slider->GetRangeMax(), kLastFrame);
  const int group = w.State().m_table[0].nGroup;

  // played for a few seconds and paused: the thumb stands where the clock of the time strip says
  w.OnBnClickedPlay();
  ASSERT_TRUE(guitest::ProcessUntil([&] { return w.State().m_nCurFrame >= 25; }));
  w.OnBnClickedPlay();
  ASSERT_TRUE(w.m_bPaused);
  guitest::ProcessPending();
  const std::string clock = w.DrawTimeText();
  const int second = std::stoi(clock.substr(0, 2)) * 3600 + std::stoi(clock.substr(3, 2)) * 60 + std::stoi(clock.substr(6, 2));
  std::optional<int> played = ThumbOnScreen(slider);
  ASSERT_TRUE(played.has_value()) << "no thumb on the screen";
  EXPECT_EQ(*played, PixelOfFrame(slider->GetPos(), slider->width()));
  EXPECT_GE(*played, PixelOfFrame(second * 10, slider->width())) << clock;
  EXPECT_LE(*played, PixelOfFrame(second * 10 + 9, slider->width())) << clock;
  screentest::Save(GrabOnScreen(&w), "thumb-after-play");

  const Mode modes[] = {{2, 640, &CDADADADlg::OnChannelCh1Ch2},
                        {1, 853, &CDADADADlg::OnChannelCh1},
                        {0, 423, &CDADADADlg::OnChannelCh2}};
  for (const Mode& m : modes) {
    SCOPED_TRACE("view mode " + std::to_string(m.mode));
    ASSERT_TRUE(guitest::ProcessUntil([&] { return !w.m_pGSensorWidget || w.m_bGraphDataReady; }));
    (w.*m.command)();
    guitest::ProcessPending();
    ASSERT_EQ(w.m_nViewMode, m.mode);
    ASSERT_EQ(slider->width(), m.sliderWidth);
    ASSERT_TRUE(slider->isVisible());

    // the thumb at the ends and at a quarter, half and three quarters of the recording
    for (int percent : {0, 25, 50, 75, 100}) {
      SCOPED_TRACE(std::to_string(percent) + "%");
      const int frame = kLastFrame * percent / 100;
      ASSERT_EQ(w.MoveToFilePos(group, 1, frame), 1);
      const int want = PixelOfFrame(frame, m.sliderWidth);
      EXPECT_EQ(slider->PosToPixel(frame), want);
      std::optional<int> shown = ThumbOnScreen(slider);
      ASSERT_TRUE(shown.has_value()) << "no thumb on the screen";
      EXPECT_EQ(*shown, want);
      screentest::Save(GrabOnScreen(&w), "thumb-mode" + std::to_string(m.mode) + "-" + std::to_string(percent));
      // the graph's cursor goes 9 pixels right of the thumb's centre, in the graph's own pixels (at
      // the ends a mark of the first sample or the graph's edge stands over it)
      toolbox::CGSensor* graph = w.GSensorWindow();
      if (graph && graph->isVisible() && percent > 0 && percent < 100) {
        guitest::ProcessPending();
        const std::vector<int> cursor = CursorColumns(GrabOnScreen(graph));
        EXPECT_EQ(cursor, std::vector<int>{want + kGraphCursorOffset});
      }
    }

    // a click at a quarter, half and three quarters of the slider's length seeks to the frame under it
    for (int quarter : {1, 2, 3}) {
      SCOPED_TRACE("click at " + std::to_string(quarter) + "/4");
      ASSERT_EQ(w.MoveToFilePos(group, 1, 0), 1);
      const int x = m.sliderWidth * quarter / 4;
      QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(x, slider->height() / 2));
      guitest::ProcessPending();
      const int frame = FrameOfPixel(x, m.sliderWidth);
      EXPECT_EQ(slider->GetPos(), frame);
      EXPECT_EQ(w.State().m_nCurFrame, frame);
      std::optional<int> shown = ThumbOnScreen(slider);
      ASSERT_TRUE(shown.has_value()) << "no thumb on the screen";
      EXPECT_EQ(*shown, PixelOfFrame(frame, m.sliderWidth));
      // the seek lands on a whole frame: at most a frame's width of track left of the click
      EXPECT_LE(x - *shown, int(std::ceil(double(m.sliderWidth - kThumbWidth) / kLastFrame)));
      EXPECT_GE(x - *shown, 0);
    }
  }
}

// Recordings of 20 s and 10 s: the slider takes each one's length as soon as the window moves to it,
// so the thumb of the short one's last frame stands at the slider's end, and a frame of the long one
// that the short one does not have is shown where it is.
TEST(PositionThumbOnScreen, TheThumbMeasuresEachRecordingByItsOwnLength) {
  constexpr int kShortLast = 10 * 10 - 1;
  viewertest::MainWindowSession s;
  s.UseImages({s.MakeCard("lengths.img", "--recordings 2 --fps 10 --seconds 20,10 --width 64 --height 48")});
  CDADADADlg& w = s.Start();
  ASSERT_TRUE(screentest::WaitForRecording(w, 1, kLastFrame));
  controls::CBitmapSlider* slider = w.PositionSlider();
  const int width = slider->width();

  ASSERT_EQ(w.MoveToFilePos(w.State().m_table[1].nGroup, 2, kShortLast), 1);
  std::optional<int> shown = ThumbOnScreen(slider);
  ASSERT_TRUE(shown.has_value()) << "no thumb on the screen";
  EXPECT_EQ(*shown, width - kThumbWidth / 2 - 1);
  screentest::Save(GrabOnScreen(&w), "thumb-short-recording-end");

  ASSERT_EQ(w.MoveToFilePos(w.State().m_table[0].nGroup, 1, 150), 1);
  shown = ThumbOnScreen(slider);
  ASSERT_TRUE(shown.has_value()) << "no thumb on the screen";
  EXPECT_EQ(*shown, PixelOfFrame(150, width));
  // the engine's own word on the lengths, when it comes, changes nothing
  ASSERT_TRUE(screentest::WaitForRecording(w, 1, kLastFrame));
  shown = ThumbOnScreen(slider);
  ASSERT_TRUE(shown.has_value()) << "no thumb on the screen";
  EXPECT_EQ(*shown, PixelOfFrame(150, width));
}

// Paused, sought into the first recording and moved on with Next: the thumb goes back to the start
// and the graph's cursor with it, with no yellow left where the seek had put it (at the start the
// first sample's mark may stand over the cursor, so no cursor at all is the one other picture).
TEST(PositionThumbOnScreen, AfterNextWhilePausedTheGraphsCursorStandsBesideTheThumb) {
  viewertest::MainWindowSession s;
  s.UseImages({s.MakeCard("next.img", kCard)});
  CDADADADlg& w = s.Start();
  ASSERT_TRUE(screentest::WaitForRecording(w, 1, kLastFrame));
  controls::CBitmapSlider* slider = w.PositionSlider();
  toolbox::CGSensor* graph = w.GSensorWindow();
  ASSERT_NE(graph, nullptr);
  ASSERT_TRUE(guitest::ProcessUntil([&] { return graph->IsDataReady(); }));
  ASSERT_TRUE(w.m_bPaused);

  const int sought = kLastFrame * 3 / 4;
  ASSERT_EQ(w.MoveToFilePos(w.State().m_table[0].nGroup, 1, sought), 1);
  guitest::ProcessPending();
  const int soughtColumn = PixelOfFrame(sought, slider->width()) + kGraphCursorOffset;
  EXPECT_EQ(CursorColumns(GrabOnScreen(graph)), std::vector<int>{soughtColumn});
  screentest::Save(GrabOnScreen(&w), "thumb-paused-sought");

  w.OnBnClickedNext();
  ASSERT_TRUE(screentest::WaitForRecording(w, 2, kLastFrame));
  ASSERT_TRUE(guitest::ProcessUntil([&] { return graph->IsDataReady(); }));
  guitest::ProcessPending();
  ASSERT_TRUE(w.m_bPaused);
  std::optional<int> shown = ThumbOnScreen(slider);
  ASSERT_TRUE(shown.has_value()) << "no thumb on the screen";
  EXPECT_EQ(*shown, PixelOfFrame(0, slider->width()));
  const QImage picture = GrabOnScreen(graph);
  screentest::Save(GrabOnScreen(&w), "thumb-paused-next");
  const std::vector<int> cursor = CursorColumns(picture);
  EXPECT_TRUE(cursor.empty() || cursor == std::vector<int>{*shown + kGraphCursorOffset})
      << "cursor columns: " << ::testing::PrintToString(cursor);
  int yellowAtSeek = 0;
  for (int y = 0; y < picture.height(); ++y) yellowAtSeek += (picture.pixel(soughtColumn, y) & 0xFFFFFF) == (kGraphCursor & 0xFFFFFF);
  EXPECT_EQ(yellowAtSeek, 0);
}
