// Pictures drawn with a transparent colour, on a real screen: the position thumb (normal and while
// dragged), the volume track (its filled and its empty part) and a transparent static's bitmap. No
// pixel of a picture's key, nor a blend of it, reaches the screen: where the key was, what lies
// under the control shows.
#include <gtest/gtest.h>

#include <QTest>

#include "controls/skin/SkinResources.h"
#include "controls/slider/CBitmapSlider.h"
#include "controls/static/CTransStatic.h"
#include "controls/support/GuiTest.h"
#include "viewer/screen/ScreenPixels.h"

using namespace viewer;
using screentest::GrabOnScreen;

namespace {

constexpr int kLastFrame = 2 * 10 - 1;
constexpr const char* kCard = "--recordings 1 --fps 10 --seconds 2 --width 64 --height 48";
constexpr int kKeyTint = 48;  // how far a pixel may lean towards the key before it counts as a blend of it

QImage Picture(unsigned id) { return controls::LoadBitmapResource(id).convertToFormat(QImage::Format_RGB32); }

// Pixels of the key colour, or leaning towards it from every side: for magenta, red and blue both
// well above green.
int KeyedPixels(const QImage& shown, QRgb key) {
  int count = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QRgb c = shown.pixel(x, y);
      if ((c & 0xFFFFFF) == (key & 0xFFFFFF)) {
        ++count;
        continue;
      }
      const int channels[3] = {qRed(c), qGreen(c), qBlue(c)}, keyed[3] = {qRed(key), qGreen(key), qBlue(key)};
      int high = 255, low = 0;
      for (int i = 0; i < 3; ++i) {
        if (keyed[i] == 255) high = std::min(high, channels[i]);
        if (keyed[i] == 0) low = std::max(low, channels[i]);
      }
      if (high - low > kKeyTint) ++count;
    }
  return count;
}

// Every key pixel of picture, placed at left in shown, shows under's pixel there.
int KeyPixelsNotShowingUnder(const QImage& shown, const QImage& under, const QImage& picture, int left) {
  const QRgb key = picture.pixel(0, 0);
  int wrong = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) == key && shown.pixel(left + x, y) != under.pixel(left + x, y)) ++wrong;
  return wrong;
}

}  // namespace

TEST(TransparentColourOnScreen, TheThumbAndTheVolumeTrackShowNoKey) {
  viewertest::MainWindowSession s;
  s.UseImages({s.MakeCard("keys.img", kCard)});
  CDADADADlg& w = s.Start();
  ASSERT_TRUE(screentest::WaitForRecording(w, 1, kLastFrame));
  controls::CBitmapSlider* position = w.PositionSlider();
  controls::CBitmapSlider* volume = w.VolumeSlider();
  const QImage thumb = Picture(347), activeThumb = Picture(348);
  const QImage track = Picture(190), activeTrack = Picture(191);

  // the thumb at the middle, and while it is dragged
  ASSERT_EQ(w.MoveToFilePos(w.State().m_table[0].nGroup, 1, kLastFrame / 2), 1);
  const int centre = position->PosToPixel(kLastFrame / 2);
  // under the thumb: the track the layout gives, filled up to the thumb's centre
  const QImage wide = Picture(343), wideFilled = Picture(346);
  QImage trackOnly = wide.copy(0, 0, position->width(), position->height());
  for (int y = 0; y < trackOnly.height(); ++y)
    for (int x = 0; x < centre; ++x) trackOnly.setPixel(x, y, wideFilled.pixel(x, y));
  const QImage still = GrabOnScreen(position);
  QTest::mousePress(position, Qt::LeftButton, {}, QPoint(centre, 5));
  ASSERT_TRUE(position->IsDragging());
  const QImage dragged = GrabOnScreen(position);
  QTest::mouseRelease(position, Qt::LeftButton, {}, QPoint(centre, 5));
  screentest::Save(still, "key-thumb");
  screentest::Save(dragged, "key-thumb-dragged");
  EXPECT_EQ(KeyedPixels(still, thumb.pixel(0, 0)), 0);
  EXPECT_EQ(KeyedPixels(dragged, activeThumb.pixel(0, 0)), 0);
  EXPECT_EQ(KeyPixelsNotShowingUnder(still, trackOnly, thumb, centre - thumb.width() / 2), 0);
  EXPECT_EQ(KeyPixelsNotShowingUnder(dragged, trackOnly, activeThumb, centre - activeThumb.width() / 2), 0);

  // the volume track half filled: the window's background shows through both parts' wedges
  volume->SetPos(5);
  volume->hide();
  const QImage behind = GrabOnScreen(volume);
  volume->show();
  const QImage shown = GrabOnScreen(volume);
  screentest::Save(GrabOnScreen(&w).copy(volume->geometry().adjusted(-40, -10, 10, 10)), "key-volume");
  EXPECT_EQ(KeyedPixels(shown, track.pixel(0, 0)), 0);
  // the thumb (not transparent) covers its own place; the rest of the wedge shows the background
  const int split = volume->PosToPixel(5);
  QImage uncovered = shown;
  const QImage volumeThumb = Picture(192);
  for (int y = 0; y < volumeThumb.height(); ++y)
    for (int x = 0; x < volumeThumb.width(); ++x)
      uncovered.setPixel(split - volumeThumb.width() / 2 + x, y, behind.pixel(split - volumeThumb.width() / 2 + x, y));
  EXPECT_EQ(KeyPixelsNotShowingUnder(uncovered, behind, track.copy(split, 0, track.width() - split, track.height()), split), 0);
  EXPECT_EQ(KeyPixelsNotShowingUnder(uncovered, behind, activeTrack.copy(0, 0, split, activeTrack.height()), 0), 0);
}

TEST(TransparentColourOnScreen, ATransparentStaticsRedShowsItsParent) {
  const QColor parentColour(0x30, 0x90, 0x50);
  QWidget parent;
  parent.setGeometry(100, 100, 120, 60);
  guitest::SetBackground(&parent, parentColour);
  auto* label = new controls::CTransStatic(&parent);
  QImage bitmap(40, 20, QImage::Format_RGB32);
  bitmap.fill(QColor(0xFF, 0x00, 0x00));
  for (int y = 5; y < 15; ++y)
    for (int x = 10; x < 30; ++x) bitmap.setPixel(x, y, qRgb(0x20, 0x40, 0xC0));
  label->SetBitmap(bitmap);
  label->setGeometry(20, 20, 40, 20);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  const QImage shown = GrabOnScreen(label);
  screentest::Save(GrabOnScreen(&parent), "key-transparent-static");
  EXPECT_EQ(KeyedPixels(shown, qRgb(0xFF, 0, 0)), 0);
  EXPECT_EQ(shown.pixel(2, 2), parentColour.rgb());
  EXPECT_EQ(shown.pixel(20, 10), qRgb(0x20, 0x40, 0xC0));
}
