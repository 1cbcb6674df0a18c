/*
 * Renders a CTextProgressCtrl into an image and judges it by pixels, then checks when it repaints
 * and what it does with a useless range. SetPos and SetRange determine the filled width, and the
 * percentage is drawn over the bar in two colours that change at its end. PaintCounter watches
 * paint events from outside as an event filter. The last test covers CLabelHyperLink: which
 * addresses it would open, and its look under the mouse.
 */
#include "controls/misc/CTextProgressCtrl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>

#include "controls/misc/CLabelHyperLink.h"
#include "controls/support/GuiTest.h"

using controls::CTextProgressCtrl;

namespace {

// Red is the low byte: the text is pure red and the text over the bar pure green, far enough apart
// to tell them by channel.
constexpr platform::COLORREF kBar = 0xFF8080, kGround = 0xFFFFFF, kText = 0x0000FF, kBarText = 0x00FF00;

struct PaintCounter : QObject {
  int paints = 0;
  // Returning false lets the event go on to the widget, so counting does not stop the painting.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Pixels of text in colour: mostly that colour, whatever the smoothing of the glyphs' edges.
int CountColour(const QImage& img, QRect area, platform::COLORREF colour) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      platform::COLORREF c = guitest::PixelAt(img, x, y);
      auto near = [](int a, int b) { return std::abs(a - b) < 90; };
      // Exact background and bar pixels are left out first. The others count if each channel is
      // less than 90 off: half-blended red on white (255, 128, 128) misses red by 128 in green and
      // does not count.
      if (c != kGround && c != kBar && near(platform::GetRValue(c), platform::GetRValue(colour)) &&
          near(platform::GetGValue(c), platform::GetGValue(colour)) && near(platform::GetBValue(c), platform::GetBValue(colour)))
        ++n;
    }
  return n;
}

}  // namespace

TEST(TextProgress, HalfWayShowsFiftyPercentInTheContrastingColourOfEachPart) {
  CTextProgressCtrl bar;
  bar.resize(200, 24);
  bar.SetBarTextColor(kBarText);
  bar.SetPos(50);
  // Position 50 is half of the range, so half of the 200 pixels.
  EXPECT_EQ(bar.FilledWidth(), 100);
  QImage shown = guitest::Grab(&bar);
  EXPECT_EQ(guitest::PixelAt(shown, 10, 3), kBar);
  EXPECT_EQ(guitest::PixelAt(shown, 190, 3), kGround);
  // "50%" straddles the split: its left part in the bar text colour, its right part in the text colour
  EXPECT_GT(CountColour(shown, QRect(70, 0, 30, 24), kBarText), 0);
  // The split is exact: no pixel of the bar's text colour may lie at or beyond x 100, and none of
  // the other colour before it.
  EXPECT_EQ(CountColour(shown, QRect(100, 0, 100, 24), kBarText), 0);
  EXPECT_GT(CountColour(shown, QRect(100, 0, 30, 24), kText), 0);
  EXPECT_EQ(CountColour(shown, QRect(0, 0, 100, 24), kText), 0);
  bar.SetWindowText("Saving");
  EXPECT_EQ(bar.GetWindowText().toStdString(), "Saving");
}

TEST(TextProgress, RepaintsOnlyWhenTheFilledWidthChanges) {
  CTextProgressCtrl bar;
  bar.resize(100, 20);
  bar.show();
  guitest::ProcessPending();
  PaintCounter counter;
  bar.installEventFilter(&counter);
  // SetPos returns the previous position, hence 0 here and 10 on the next call.
  EXPECT_EQ(bar.SetPos(10), 0);
  int afterFirst = counter.paints;
  EXPECT_GE(afterFirst, 1);
  EXPECT_EQ(bar.SetPos(10), 10);  // the same width: nothing painted
  EXPECT_EQ(counter.paints, afterFirst);
  bar.resize(300, 20);  // a new size forgets the width, so the next position paints
  guitest::ProcessPending();
  int afterResize = counter.paints;
  // The position is still 10, so only the forgotten width can cause this paint.
  bar.SetPos(10);
  EXPECT_GT(counter.paints, afterResize);
}

TEST(TextProgress, AnEmptyOrReversedRangeDrawsNothingAndDividesByNothing) {
  CTextProgressCtrl bar;
  bar.resize(100, 20);
  bar.SetRange(5, 5);
  bar.SetPos(7);
  EXPECT_EQ(bar.FilledWidth(), 0);
  // Grabbing makes the control paint, which is where the percentage of an empty range would be
  // worked out.
  guitest::Grab(&bar);
  bar.SetRange(9, 3);
  bar.SetPos(7);
  guitest::Grab(&bar);
}

TEST(HyperLink, OpensOnlyWebAndMailAddresses) {
  struct Case {
    const char* url;
    bool opens;
  } cases[] = {{"https://example.org/update", true}, {"http://example.org", true}, {"mailto:a@example.org", true},
               {"", false}, {"file:///bin/sh", false}, {"/usr/bin/xterm", false}, {"javascript:alert(1)", false}};
  // The scheme decides: http, https and mailto pass, while a local path, another scheme or an
  // empty text does not.
  for (const auto& c : cases) EXPECT_EQ(controls::CLabelHyperLink::Openable(c.url), c.opens) << c.url;
  controls::CLabelHyperLink label;
  label.resize(100, 20);
  label.show();
  label.SetLink(true);
  // A move without a button, sent straight to the label, so the real mouse pointer has no part in
  // it.
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), label.mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton, {});
  QCoreApplication::sendEvent(&label, &move);
  EXPECT_TRUE(label.IsHovering());
  EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
}
