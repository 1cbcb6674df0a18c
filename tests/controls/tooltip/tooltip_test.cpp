#include "controls/tooltip/CToolTipEx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "controls/support/GuiTest.h"


using controls::CToolTipEx;

TEST(ToolTipEx, ShowsOnlyWithATextAndOnlyOnceUntilHidden) {
  QWidget parent;
  parent.setGeometry(100, 100, 300, 200);
  parent.show();
  CToolTipEx tip;
  EXPECT_FALSE(tip.Show(QPoint(10, 10)));  // no window yet
  ASSERT_TRUE(tip.Create(&parent, CToolTipEx::kTextMode));
  tip.SetText("   ");
  EXPECT_FALSE(tip.Show(QPoint(10, 10)));  // trailing white space is gone: empty
  tip.SetText("12:00:03  0.125G \t");
  EXPECT_EQ(tip.GetText().toStdString(), "12:00:03  0.125G");
  ASSERT_TRUE(tip.Show(QPoint(10, 20)));
  QPoint first = tip.Window()->pos();
  EXPECT_EQ(first, parent.mapToGlobal(QPoint(11, 21)));
  EXPECT_FALSE(tip.Show(QPoint(50, 60)));  // already shown: not moved
  EXPECT_EQ(tip.Window()->pos(), first);
  tip.OnTimer(CToolTipEx::kHideTimer);  // a second after the last showing or painting
  EXPECT_FALSE(tip.IsVisible());
  EXPECT_TRUE(tip.Window()->isHidden());
  EXPECT_TRUE(tip.Show(QPoint(50, 60)));
}

TEST(ToolTipEx, TheAccelerationBoxShowsSignsAndMagnitudes) {
  QWidget parent;
  parent.show();
  CToolTipEx tip;
  ASSERT_TRUE(tip.Create(&parent, CToolTipEx::kAccelerationMode));
  tip.SetXYZ(0.25, -0.5, 0.0);
  const QImage& box = tip.Box();
  EXPECT_EQ(box.width(), 2 * 5 + 58);
  EXPECT_EQ(box.pixel(0, 0) & 0xFFFFFF, 0x808080u);  // the outline
  int lineHeight = (box.height() - 4) / 3;
  auto area = [&](int row, int x0, int x1) { return QRect(x0, 2 + row * lineHeight, x1 - x0, lineHeight); };
  // the brightest ink of an area: the colour a line is drawn in, whatever the glyphs' smoothing
  auto brightest = [&](QRect r) {
    QRgb best = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        QRgb c = box.pixel(x, y);
        if (qRed(c) + qGreen(c) + qBlue(c) > qRed(best) + qGreen(best) + qBlue(best)) best = c;
      }
    return best;
  };
  auto drawnIn = [&](QRect r, QRgb colour) {
    QRgb c = brightest(r);
    double scale = std::max({qRed(c), qGreen(c), qBlue(c)}) / 255.0;
    return scale > 0.4 && std::abs(qRed(c) - qRed(colour) * scale) < 40 &&
           std::abs(qGreen(c) - qGreen(colour) * scale) < 40 && std::abs(qBlue(c) - qBlue(colour) * scale) < 40;
  };
  // each line is drawn in its axis's colour: X magenta, Y green, Z light blue
  EXPECT_TRUE(drawnIn(area(0, 5, 60), qRgb(255, 0, 255)));
  EXPECT_TRUE(drawnIn(area(1, 5, 60), qRgb(0, 255, 0)));
  EXPECT_TRUE(drawnIn(area(2, 5, 60), qRgb(128, 128, 255)));
  // the sign column of "+0.250" and "-0.500" differ: a plus has ink above and below its middle
  auto inkRows = [&](QRect r) {
    int rows = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if ((box.pixel(x, y) & 0xFFFFFF) != 0) {
          ++rows;
          break;
        }
    return rows;
  };
  EXPECT_GT(inkRows(area(0, 21, 27)), inkRows(area(1, 21, 27)));
  tip.SetText("sample");
  EXPECT_TRUE(tip.Show(QPoint(0, 0)));
  EXPECT_EQ(tip.Window()->size(), box.size());
}
