#include "controls/slider/CBitmapSlider.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include "controls/dialog/Window.h"
#include "controls/skin/SkinResources.h"
#include "controls/support/GuiTest.h"
#include "engine/ctrl/EngineMessages.h"

using controls::CBitmapSlider;

namespace {

constexpr int kSliderId = 1088;

struct Report {
  uint32_t message;
  intptr_t position;
  bool operator==(const Report& o) const { return message == o.message && position == o.position; }
};

std::ostream& operator<<(std::ostream& os, const Report& r) {
  const char* name = r.message == WM_SLIDER_DOWN ? "DOWN" : r.message == WM_SLIDER_DRAG ? "DRAG"
                     : r.message == WM_SLIDER_UP ? "UP" : "?";
  return os << name << "(" << r.position << ")";
}

// The main window's position slider: track 341 / 344, thumb 347 / 348 with its transparent colour
// taken from pixel (0, 0).
struct PositionSlider {
  guitest::RecordingWindow window;
  CBitmapSlider* slider;
  PositionSlider() {
    window.resize(700, 40);
    slider = new CBitmapSlider(&window);
    controls::SetDlgCtrlID(slider, kSliderId);
    slider->setGeometry(10, 10, 640, 11);
    EXPECT_TRUE(slider->SetChannelBitmaps(341, 344, false, 0, 0, 0));
    EXPECT_TRUE(slider->SetThumbBitmaps(347, 348, true, CBitmapSlider::kColourFromPixel, 0, 0));
    slider->EnableFocusRect(false);
    window.show();
    guitest::ProcessPending();
  }
  std::vector<Report> Reports() {
    guitest::ProcessPending();
    std::vector<Report> out;
    for (const auto& m : window.Messages()) {
      EXPECT_EQ(m.wParam, uintptr_t(kSliderId));
      out.push_back({m.id, m.lParam});
    }
    window.Clear();
    return out;
  }
};

}  // namespace

TEST(BitmapSlider, ThumbSitsAtThePixelOfItsValueAtTheEndsAndTheMiddle) {
  PositionSlider s;
  struct Case {
    int position, centre;
  } cases[] = {{0, 11}, {100, 11 + 617}, {50, 11 + 308}, {25, 11 + 154}};
  QImage thumb = controls::LoadBitmapResource(347).convertToFormat(QImage::Format_RGB32);
  QImage active = controls::LoadBitmapResource(344).convertToFormat(QImage::Format_RGB32);
  QImage track = controls::LoadBitmapResource(341).convertToFormat(QImage::Format_RGB32);
  for (const auto& c : cases) {
    EXPECT_EQ(s.slider->SetPos(c.position), c.centre) << c.position;
    QImage shown = guitest::Grab(s.slider);
    EXPECT_EQ(shown.pixel(c.centre, 5), thumb.pixel(11, 5)) << c.position;
    // the thumb's transparent corner shows the track: the filled part, left of the split
    EXPECT_EQ(shown.pixel(c.centre - 11, 0), active.pixel(c.centre - 11, 0)) << c.position;
    if (c.centre > 40) {
      EXPECT_EQ(shown.pixel(c.centre - 30, 5), active.pixel(c.centre - 30, 5)) << c.position;
    }
    if (c.centre < 600) {
      EXPECT_EQ(shown.pixel(c.centre + 30, 5), track.pixel(c.centre + 30, 5)) << c.position;
    }
  }
}

// The layout gives every view mode the wide track picture (1280 pixels) and then sizes the slider
// itself: the track is the slider's own length, before and after a resize, for the thumb, the clicks
// and the clamp at the end.
TEST(BitmapSlider, TheTrackIsTheSlidersOwnLengthNotItsPictures) {
  guitest::RecordingWindow window;
  window.resize(1300, 40);
  auto* slider = new CBitmapSlider(&window);
  controls::SetDlgCtrlID(slider, kSliderId);
  ASSERT_TRUE(slider->SetChannelBitmaps(343, 346, false, 0, 0, 0));
  ASSERT_TRUE(slider->SetThumbBitmaps(347, 348, true, CBitmapSlider::kColourFromPixel, 0, 0));
  slider->SetRange(0, 199);
  window.show();
  for (int width : {426, 640, 853, 1280}) {
    SCOPED_TRACE(width);
    slider->setGeometry(0, 0, width, 11);
    guitest::ProcessPending();
    const int track = width - 23;
    EXPECT_EQ(slider->SetPos(0), 11);
    EXPECT_EQ(slider->SetPos(199), 11 + track);
    EXPECT_EQ(slider->SetPos(150), 11 + int(150.0 / 199 * track));
    EXPECT_EQ(slider->PixelToPos(11 + track), 199);
    EXPECT_EQ(slider->PixelToPos(11 + track / 2), int(double(track / 2) / track * 199));
    // a drag past the end stops the thumb at the slider's own end
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(width / 2, 5));
    QTest::mouseMove(slider, QPoint(width + 500, 5));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(width + 500, 5));
    EXPECT_EQ(slider->GetPos(), 199);
    EXPECT_EQ(slider->PosToPixel(slider->GetPos()), width - 12);
  }
}

// The transparent colour is keyed out of the pictures as they load, before anything scales them: a
// slider drawn at twice the size (a high-density screen), smoothed, shows no pixel of the key and no
// blend of it, only what lies under it.
TEST(BitmapSlider, APictureScaledUpShowsNeitherItsKeyNorABlendOfIt) {
  guitest::RecordingWindow window;
  window.resize(200, 40);
  guitest::SetBackground(&window, QColor(0x20, 0x30, 0x20));
  auto* slider = new CBitmapSlider(&window);
  slider->setGeometry(0, 0, 74, 13);
  ASSERT_TRUE(slider->SetChannelBitmaps(190, 191, true, CBitmapSlider::kColourFromPixel, 0, 0));
  ASSERT_TRUE(slider->SetThumbBitmaps(347, 348, true, CBitmapSlider::kColourFromPixel, 0, 0));
  slider->SetRange(0, 10);
  slider->SetPos(5);
  window.show();
  guitest::ProcessPending();
  QImage shown(QSize(200, 40) * 2, QImage::Format_RGB32);
  shown.setDevicePixelRatio(2);
  shown.fill(Qt::black);
  {
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    window.render(&painter);
  }
  guitest::SaveScreenshot(shown, "slider-keys-scaled");
  int magenta = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QRgb c = shown.pixel(x, y);
      if (std::min(qRed(c), qBlue(c)) - qGreen(c) > 48) ++magenta;
    }
  EXPECT_EQ(magenta, 0);
  EXPECT_EQ(shown.pixel(2, 2), qRgb(0x20, 0x30, 0x20));  // the volume track's keyed corner
}

TEST(BitmapSlider, ValuesClampAndAnEmptyRangeDividesByNothing) {
  PositionSlider s;
  s.slider->SetPos(500);
  EXPECT_EQ(s.slider->GetPos(), 100);
  s.slider->SetRange(30, 20);  // a minimum above the maximum: the minimum wins
  s.slider->SetPos(25);
  EXPECT_EQ(s.slider->GetPos(), 30);
  s.slider->SetRange(7, 7);
  EXPECT_EQ(s.slider->SetPos(7), 11);  // the thumb rests at the start
  EXPECT_EQ(s.slider->PixelToPos(300), 7);
  guitest::Grab(s.slider);  // paints without dividing by zero
}

TEST(BitmapSlider, ClicksAndDragsReportInOrder) {
  PositionSlider s;
  s.slider->SetPos(50);  // thumb centre at 319
  // a click on the thumb keeps the grab point: no jump, nothing moves
  QTest::mousePress(s.slider, Qt::LeftButton, {}, QPoint(322, 5));
  EXPECT_EQ(s.slider->GetPos(), 50);
  QTest::mouseMove(s.slider, QPoint(322, 6));  // the same pixel: nothing is posted
  EXPECT_TRUE(s.slider->IsDragging());
  QTest::mouseRelease(s.slider, Qt::LeftButton, {}, QPoint(322, 6));
  EXPECT_EQ(s.Reports(), (std::vector<Report>{{WM_SLIDER_DOWN, 50}, {WM_SLIDER_UP, 50}}));
  // a click beside it centres the thumb on the click; DOWN still carries the old position
  QTest::mousePress(s.slider, Qt::LeftButton, {}, QPoint(100, 5));
  int jumped = s.slider->PixelToPos(100);
  EXPECT_EQ(s.slider->GetPos(), jumped);
  QTest::mouseMove(s.slider, QPoint(2000, 5));  // clamped to the track's end
  QTest::mouseRelease(s.slider, Qt::LeftButton, {}, QPoint(2000, 5));
  EXPECT_EQ(s.Reports(), (std::vector<Report>{{WM_SLIDER_DOWN, 50}, {WM_SLIDER_DRAG, jumped},
                                              {WM_SLIDER_DRAG, 100}, {WM_SLIDER_UP, 100}}));
}

TEST(BitmapSlider, KeysMoveAndReportTheResult) {
  PositionSlider s;
  s.slider->setFocus();
  s.slider->SetPos(0);
  QTest::keyClick(s.slider, Qt::Key_End);
  QTest::keyClick(s.slider, Qt::Key_PageUp);
  QTest::keyClick(s.slider, Qt::Key_Home);
  QTest::keyClick(s.slider, Qt::Key_Left);  // at the minimum: the minimum again
  QTest::keyClick(s.slider, Qt::Key_Down);
  EXPECT_EQ(s.Reports(), (std::vector<Report>{{WM_SLIDER_UP, 100}, {WM_SLIDER_UP, 80}, {WM_SLIDER_UP, 0},
                                              {WM_SLIDER_UP, 0}, {WM_SLIDER_UP, 1}}));
}

TEST(BitmapSlider, ADisabledSliderIgnoresMouseAndKeys) {
  PositionSlider s;
  s.slider->SetPos(40);
  s.slider->Enable(false);
  s.slider->setFocus();
  QTest::mouseClick(s.slider, Qt::LeftButton, {}, QPoint(500, 5));
  QTest::keyClick(s.slider, Qt::Key_End);
  EXPECT_TRUE(s.Reports().empty());
  EXPECT_EQ(s.slider->GetPos(), 40);
  // disabling during a drag ends it
  s.slider->Enable(true);
  QTest::mousePress(s.slider, Qt::LeftButton, {}, QPoint(500, 5));
  s.slider->Enable(false);
  EXPECT_FALSE(s.slider->IsDragging());
}

TEST(BitmapSlider, TheVolumeSlidersPageDownGoesToTheTop) {
  guitest::RecordingWindow window;
  auto* volume = new CBitmapSlider(&window);
  volume->setGeometry(0, 0, 74, 13);
  volume->SetChannelBitmaps(190, 191, true, CBitmapSlider::kColourFromPixel, 0, 0);
  volume->SetThumbBitmaps(192, 194, false, 0, 0, 0);
  volume->SetRange(0, 10);
  volume->SetPos(10);
  EXPECT_EQ(volume->SetPageSize(25), 20);
  window.show();
  volume->setFocus();
  for (int start : {0, 3, 9}) {
    volume->SetPos(start);
    QTest::keyClick(volume, Qt::Key_PageDown);
    EXPECT_EQ(volume->GetPos(), 10) << start;
  }
}

TEST(BitmapSlider, AMissingBitmapFailsAndLeavesThatPartEmpty) {
  CBitmapSlider slider;
  slider.resize(100, 10);
  EXPECT_FALSE(slider.SetChannelBitmaps(999999, 0, false, 0, 0, 0));
  EXPECT_FALSE(slider.SetThumbBitmaps(347, 999998, false, 0, 0, 0));
  EXPECT_EQ(slider.ThumbWidth(), 0);
  EXPECT_TRUE(slider.SetThumbBitmaps(0, 0, false, 0, 0, 0));  // id 0 unloads
  guitest::Grab(&slider);
}
