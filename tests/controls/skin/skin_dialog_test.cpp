/*
 * Checks the skin frame painter pixel by pixel, then the dialog that uses it for its picture, its
 * shape and its dragging. The frame tests pass a client size and a screen size and read single
 * pixels back; a pixel's colour is its source coordinate, so a failure tells which part of the
 * picture landed there. The dialog tests work on shown windows and let pending events run before
 * they read pixels, masks or positions. One test changes the current directory, which the whole
 * process shares, and puts it back.
 */
#include "controls/skin/CVxSkinDialog.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "controls/skin/SkinResources.h"
#include "controls/support/GuiTest.h"
#include "fixtures/TempDir.h"

using controls::PaintSkinFrame;
using guitest::PixelAt;

namespace {

// A background whose every pixel names its own place: red = x, green = y.
QImage Coded(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x, y, 0x80));
  return img;
}

// The cast and qRgb both keep eight bits, so codes would repeat in a picture larger than 256
// pixels; the largest one here is 200 x 100.
platform::COLORREF From(int x, int y) { return platform::RGB(uint8_t(x), uint8_t(y), 0x80); }
// No Coded pixel is black, since its blue is 0x80, so black proves that nothing was copied there.
constexpr platform::COLORREF kBlack = 0;

// Switches the current directory for the object's lifetime. back_ is initialised before the
// constructor's body runs, so it holds the old directory; the destructor restores it even when a
// failed ASSERT leaves the block early.
class Cwd {
 public:
  explicit Cwd(const std::filesystem::path& to) : back_(std::filesystem::current_path()) { std::filesystem::current_path(to); }
  ~Cwd() { std::filesystem::current_path(back_); }

 private:
  std::filesystem::path back_;
};

}  // namespace

TEST(SkinFrame, LargerClientCopiesCornersAndStretchesEdgesEndingOnePixelShort) {
  const QImage bg = Coded(200, 100);  // hw 100, hh 50, strips 20 wide and 10 high
  const int W = 500, H = 300;
  QImage out = PaintSkinFrame(bg, QSize(W, H), QSize(1920, 1080));
  // The right block starts at x = 500 - 100 - 1 = 399 and the lower one at y = 300 - 50 - 1 = 249.
  // Row 253 is thus row 4 of the lower block, whose source begins at row 50: From(3, 54).
  struct Case {
    const char* piece;
    int x, y;
    platform::COLORREF expected;
  } cases[] = {
      {"top-left corner", 7, 9, From(7, 9)},
      {"bottom-left corner", 3, H - 50 - 1 + 4, From(3, 54)},
      {"top-right corner", W - 100 - 1 + 5, 2, From(105, 2)},
      {"bottom-right corner", W - 100 - 1 + 99, H - 50 - 1 + 49, From(199, 99)},
      {"last column, never drawn", W - 1, 150, kBlack},
      {"last row, never drawn", 250, H - 1, kBlack},
      {"interior, left as the work bitmap was made", 250, 150, kBlack},
  };
  for (const auto& c : cases) EXPECT_EQ(PixelAt(out, c.x, c.y), c.expected) << c.piece;
  // the top edge comes from the strip x 100 ... 119 of the top half, rows unscaled
  for (int x : {100, 250, W - 101 - 1}) {
    QRgb p = out.pixel(x, 20);
    EXPECT_GE(qRed(p), 100) << x;
    EXPECT_LT(qRed(p), 120) << x;
    EXPECT_EQ(qGreen(p), 20) << x;
  }
  // the right edge from the strip y 50 ... 59 of the right half, over the top-right block's lower rows
  QRgb right = out.pixel(W - 100 - 1 + 30, 120);
  EXPECT_EQ(qRed(right), 130);
  EXPECT_GE(qGreen(right), 50);
  EXPECT_LT(qGreen(right), 60);
  // the left edge from the strip y 50 ... 59, columns unscaled
  QRgb left = out.pixel(40, 200);
  EXPECT_EQ(qRed(left), 40);
  EXPECT_GE(qGreen(left), 50);
  EXPECT_LT(qGreen(left), 60);
}

TEST(SkinFrame, ClientOfTheBitmapsSizeHasNoEdges) {
  QImage out = PaintSkinFrame(Coded(200, 100), QSize(200, 100), QSize(1920, 1080));
  EXPECT_EQ(PixelAt(out, 10, 10), From(10, 10));
  EXPECT_EQ(PixelAt(out, 99 + 50, 20), From(150, 20));  // top-right corner begins at W - hw - 1 = 99
  EXPECT_EQ(PixelAt(out, 10, 49 + 30), From(10, 80));  // bottom-left at H - hh - 1 = 49
  EXPECT_EQ(PixelAt(out, 199, 10), kBlack);
  EXPECT_EQ(PixelAt(out, 10, 99), kBlack);
}

TEST(SkinFrame, SmallerClientDrawsOnlyCornersAndNoNegativePieces) {
  // Between the corners remain 150 - 200 - 1 = -51 columns and 80 - 100 - 1 = -21 rows, so there
  // is no edge to draw.
  QImage out = PaintSkinFrame(Coded(200, 100), QSize(150, 80), QSize(1920, 1080));
  ASSERT_EQ(out.size(), QSize(150, 80));
  EXPECT_EQ(PixelAt(out, 10, 5), From(10, 5));    // top-left, not yet covered
  EXPECT_EQ(PixelAt(out, 49, 5), From(100, 5));   // top-right corner drawn over it from x 49
  EXPECT_EQ(PixelAt(out, 148, 5), From(199, 5));
  EXPECT_EQ(PixelAt(out, 5, 29), From(5, 50));    // bottom-left from y 29
  EXPECT_EQ(PixelAt(out, 149, 40), kBlack);       // the column right of the corners
}

TEST(SkinFrame, ClientLargerThanTheScreenIsFramedForTheScreenPart) {
  QImage out = PaintSkinFrame(Coded(200, 100), QSize(1000, 700), QSize(800, 600));
  ASSERT_EQ(out.size(), QSize(1000, 700));
  EXPECT_EQ(PixelAt(out, 800 - 100 - 1 + 10, 5), From(110, 5));  // right corner at the screen's width
  EXPECT_EQ(PixelAt(out, 10, 600 - 50 - 1 + 10), From(10, 60));
  EXPECT_EQ(PixelAt(out, 799, 300), kBlack);
  EXPECT_EQ(PixelAt(out, 900, 5), kBlack);   // beyond the screen part: black
  EXPECT_EQ(PixelAt(out, 5, 650), kBlack);
}

TEST(SkinDialog, BackgroundGivesTheFrameAndRoundedCorners) {
  controls::CVxSkinDialog dialog;
  dialog.SetCornerSize(11, 11);
  EXPECT_TRUE(dialog.SetBackground(148));
  ASSERT_TRUE(dialog.HasBackground());
  EXPECT_EQ(dialog.BackgroundSize(), QSize(800, 600));
  dialog.resize(936, 752);
  dialog.show();
  guitest::ProcessPending();
  // Built after the show from the size and screen the dialog really has, so the comparison does
  // not assume a certain screen.
  QImage expected = PaintSkinFrame(controls::LoadBitmapResource(148), dialog.size(), dialog.screen()->size());
  QImage shown = guitest::Grab(&dialog);
  for (QPoint p : {QPoint(20, 20), QPoint(600, 10), QPoint(30, 500), QPoint(468, 300)})
    EXPECT_EQ(guitest::PixelOf(shown, p), guitest::PixelOf(expected, p)) << p.x() << "," << p.y();
  // An unmasked widget returns an empty region, for which the two corner checks would pass as
  // well; the middle point proves that a shape was set.
  EXPECT_TRUE(dialog.mask().contains(QPoint(468, 376)));
  EXPECT_FALSE(dialog.mask().contains(QPoint(0, 0)));
  EXPECT_FALSE(dialog.mask().contains(QPoint(935, 751)));
}

TEST(SkinDialog, TheSkinFoldersBackgroundComesFirstAndWithoutOneTheShapeStaysPlain) {
  fixtures::TempDir dir;
  std::filesystem::create_directories(dir.Path() / "UI");
  Coded(120, 60).save(QString::fromStdString((dir.Path() / "UI" / "bg.bmp").string()), "BMP");
  {
    Cwd cwd(dir.Path());
    controls::CVxSkinDialog dialog;
    dialog.SetBackground(148);
    // Id 148 gives 800 x 600 in the test above, so this size can only come from UI/bg.bmp.
    EXPECT_EQ(dialog.BackgroundSize(), QSize(120, 60));  // halves and strips follow this size
  }
  controls::CVxSkinDialog plain;
  EXPECT_TRUE(plain.SetBackground(999999));  // no such resource: TRUE all the same
  EXPECT_FALSE(plain.HasBackground());
  plain.resize(300, 200);
  plain.show();
  guitest::ProcessPending();
  EXPECT_TRUE(plain.mask().isEmpty());
}

TEST(SkinDialog, DraggingTheBareAreaMovesTheWindowButAClickOnAControlDoesNot) {
  controls::CVxSkinDialog dialog;
  dialog.SetBackground(148);
  dialog.setGeometry(100, 100, 400, 300);
  auto* button = new QPushButton("x", &dialog);
  button->setGeometry(300, 200, 60, 30);
  dialog.show();
  guitest::ProcessPending();
  QPoint start = dialog.pos();
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(button, QPoint(30, 30));
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_EQ(dialog.pos(), start);
  QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(50, 50));
  // Built by hand so that the move reports the left button as held; (70, 80) against the press at
  // (50, 50) gives the shift of (20, 30).
  QMouseEvent move(QEvent::MouseMove, QPointF(70, 80), dialog.mapToGlobal(QPointF(70, 80)), Qt::NoButton,
                   Qt::LeftButton, {});
  QCoreApplication::sendEvent(&dialog, &move);
  QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(70, 80));
  EXPECT_EQ(dialog.pos(), start + QPoint(20, 30));
}
