#include "controls/static/FillGradientRect.h"

#include <gtest/gtest.h>

#include "controls/support/GuiTest.h"

using guitest::PixelAt;

namespace {

constexpr platform::COLORREF kTop = 0x806060, kBottom = 0x202020;
constexpr platform::COLORREF kGround = 0x00FF00;

QImage Painted(QSize canvas, QRect rect, bool horizontal) {
  QImage img(canvas, QImage::Format_RGB32);
  img.fill(QColor(0, 255, 0));
  QPainter p(&img);
  controls::FillGradientRect(p, rect, kTop, kBottom, horizontal);
  return img;
}

// True when the lines from..to-1 come in runs of two equal lines (bands of two pixels).
bool PairedBands(const QImage& img, bool alongX, int fixed, int from, int to) {
  for (int i = from; i + 1 < to; i += 2) {
    QPoint a = alongX ? QPoint(i, fixed) : QPoint(fixed, i);
    QPoint b = alongX ? QPoint(i + 1, fixed) : QPoint(fixed, i + 1);
    if (img.pixel(a) != img.pixel(b)) return false;
  }
  return true;
}

}  // namespace

TEST(FillGradientRect, VerticalBandsFromBottomToTop) {
  // 600 high: 300 bands of 2 pixels, colour 1 reached in the top band, colour 2 near the bottom
  QImage even = Painted(QSize(20, 620), QRect(0, 10, 20, 600), false);
  EXPECT_TRUE(PairedBands(even, false, 5, 10, 610));
  EXPECT_EQ(PixelAt(even, 5, 10), kTop);                  // p = 600: colour 1
  EXPECT_EQ(PixelAt(even, 5, 10 + 299), 0x504040u);       // p = 300: half way
  EXPECT_EQ(PixelAt(even, 5, 609), kBottom);              // p = 2: the change truncates to nothing
  EXPECT_EQ(PixelAt(even, 5, 9), kGround);
  EXPECT_EQ(PixelAt(even, 5, 610), kGround);
  // 601 high: 301 bands, the last one starting one pixel above the rectangle
  QImage odd = Painted(QSize(20, 621), QRect(0, 10, 20, 601), false);
  EXPECT_TRUE(PairedBands(odd, false, 5, 9, 611));
  EXPECT_EQ(PixelAt(odd, 5, 9), PixelAt(odd, 5, 10));
  EXPECT_EQ(PixelAt(odd, 5, 8), kGround);
}

TEST(FillGradientRect, HorizontalBandsLeaveANarrowRemainderAtTheLeft) {
  QImage img = Painted(QSize(531, 4), QRect(10, 0, 511, 4), true);  // bands of 2, one pixel left over
  EXPECT_EQ(PixelAt(img, 10, 1), kGround);
  EXPECT_EQ(PixelAt(img, 11, 1), 0x7F5F5Fu);  // p = 510 of 511: a shade short of colour 1
  EXPECT_EQ(PixelAt(img, 520, 1), kBottom);
  EXPECT_EQ(PixelAt(img, 521, 1), kGround);
  EXPECT_TRUE(PairedBands(img, true, 1, 11, 521));
}

TEST(FillGradientRect, DescendingAndRisingComponentsBothMeetTheirEnds) {
  QImage img(10, 255, QImage::Format_RGB32);
  QPainter p(&img);
  controls::FillGradientRect(p, QRect(0, 0, 10, 255), 0x0000FF, 0xFF0000, false);  // red to blue
  EXPECT_EQ(PixelAt(img, 0, 0), 0x0000FFu);
  EXPECT_EQ(PixelAt(img, 0, 254), platform::RGB(1, 0, 254));  // p = 1: one step from colour 2
}
