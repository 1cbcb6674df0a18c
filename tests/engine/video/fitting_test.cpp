#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/video/Fitting.h"
#include "engine/video/FrameSize.h"

namespace {

std::string TablePath() {
  return std::string(KRB_TESTS_DIR) + "/engine/video/golden/fitting_table.csv";
}

struct Window {
  RECT client;
  SIZE screen;
  uint8_t ratio;
};

Window WindowNamed(const std::string& name) {
  if (name == "small") return {{100, 50, 740, 410}, {1920, 1080}, 0};
  if (name == "large") return {{100, 50, 1100, 750}, {1920, 1080}, 0};
  if (name == "full1080") return {{2, 2, 1918, 1078}, {1920, 1080}, 0};
  if (name == "full1080ratio") return {{2, 2, 1918, 1078}, {1920, 1080}, 1};
  if (name == "full768") return {{2, 2, 1022, 766}, {1024, 768}, 0};
  return {{2, 2, 1022, 766}, {1024, 768}, 1};
}

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

}  // namespace

// Every frame-size code, display mode, window and turn, against the table written by the separate
// implementation of the rules in golden/fitting_table.py.
TEST(FittingTest, EveryCodeModeWindowAndTurnAsTheTableSays) {
  std::ifstream in(TablePath());
  ASSERT_TRUE(in.good()) << TablePath();
  std::string line;
  std::getline(in, line);
  int rows = 0;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string cell; std::getline(ss, cell, ',');) f.push_back(cell);
    ASSERT_EQ(f.size(), 21u) << line;
    auto n = [&](int i) { return std::stoi(f[i]); };
    const Window w = WindowNamed(f[0]);
    const uint8_t code = static_cast<uint8_t>(n(1));
    const uint32_t mode = static_cast<uint32_t>(n(2));
    const uint8_t rotate = static_cast<uint8_t>(n(3));
    const int fw = n(4), fh = n(5);
    ASSERT_EQ(FrameSizeCode(fw, fh), code) << line;

    // As the video context does it: the picture is the client area (the frame in full screen), fitted
    // by the scaler set-up into a screen-sized surface, then handed to the blit.
    const bool full = IsFullScreen(w.client, w.screen);
    const RECT start = full ? RECT{0, 0, fw, fh} : RECT{0, 0, w.client.Width(), w.client.Height()};
    const ScalerFit fit = FitScalerOutput(start, fw, fh, full, w.screen, w.ratio, w.screen);
    const BltRects blt = ComputeBltRects(w.client, fit.picture, w.screen, code, mode, w.ratio, rotate);

    const std::string got = Text(fit.picture) + "," + std::to_string(fit.outWidth) + "," + std::to_string(fit.outHeight) +
                            "," + Text(blt.dest) + "," + Text(blt.source) + "," + std::to_string(blt.mirror ? 1 : 0);
    std::string want;
    for (int i = 6; i < 21; ++i) want += (i > 6 ? "," : "") + f[i];
    EXPECT_EQ(got, want) << line;
    ++rows;
  }
  EXPECT_EQ(rows, 6 * 12 * 3 * 2);
}

TEST(FittingTest, FullScreenIsTheScreenLessTheFrameExactly) {
  const SIZE screen{1920, 1080};
  EXPECT_TRUE(IsFullScreen({2, 2, 1918, 1078}, screen));
  EXPECT_TRUE(IsFullScreen({500, 0, 2416, 1076}, screen)) << "only the size counts";
  EXPECT_FALSE(IsFullScreen({0, 0, 1917, 1076}, screen));
  EXPECT_FALSE(IsFullScreen({0, 0, 1915, 1076}, screen));
  EXPECT_FALSE(IsFullScreen({0, 0, 1916, 1077}, screen));
  EXPECT_FALSE(IsFullScreen({0, 0, 1920, 1080}, screen));
}

TEST(FittingTest, OneCameraOfATwoCameraFrameShowsItsHalf) {
  // A 1280 x 480 frame in a window of its size: mode 1 shows source columns 0..638, mode 2 641..1279.
  const RECT client{0, 0, 1280, 480};
  const SIZE screen{1920, 1080};
  const ScalerFit fit = FitScalerOutput({0, 0, 1280, 480}, 1280, 480, false, screen, 0, screen);
  EXPECT_EQ(fit.outWidth, 1280);
  const BltRects first = ComputeBltRects(client, fit.picture, screen, kFrame1280x480, 1, 0, 0);
  EXPECT_EQ(first.source, (RECT{0, 0, 639, 480}));
  const BltRects second = ComputeBltRects(client, fit.picture, screen, kFrame1280x480, 2, 0, 0);
  EXPECT_EQ(second.source, (RECT{641, 0, 1280, 480}));
  EXPECT_EQ(first.dest, (RECT{317, 0, 963, 480})) << "a 4:3 box three pixels wider on each side";
}

TEST(FittingTest, TheScalerOutputIsBoundedByFrameAndSurface) {
  const SIZE screen{1920, 1080};
  // A window larger than the frame: the scaler never enlarges.
  ScalerFit fit = FitScalerOutput({0, 0, 1600, 900}, 1280, 720, false, screen, 0, screen);
  EXPECT_EQ(fit.outWidth, 1280);
  EXPECT_EQ(fit.outHeight, 720);
  // A window on a larger second screen than the surface was made for.
  fit = FitScalerOutput({0, 0, 2400, 1350}, 1920, 1080, false, {2560, 1440}, 0, {1280, 1024});
  EXPECT_EQ(fit.outWidth, 1280);
  EXPECT_EQ(fit.outHeight, 1024);
  // A full-screen frame on a smaller screen, ratio 0: the 16:9 area of the screen.
  fit = FitScalerOutput({0, 0, 1920, 1080}, 1920, 1080, true, {1280, 1024}, 0, {1280, 1024});
  EXPECT_EQ(fit.outWidth, 1276);
  EXPECT_EQ(fit.outHeight, 716);
  EXPECT_EQ(fit.picture, (RECT{0, 0, 1276, 716}));
}

TEST(FittingTest, PictureBoxWhileThePresentationIsSetUpAgain) {
  EXPECT_EQ(PictureBox(1920, 1080), (SIZE{1920, 1080}));
  EXPECT_EQ(PictureBox(640, 480), (SIZE{853, 480}));
  EXPECT_EQ(PictureBox(1280, 720), (SIZE{1280, 720}));
  EXPECT_EQ(PictureBox(1440, 240), (SIZE{1440, 810}));
}

TEST(FittingTest, FrameSizeCodes) {
  EXPECT_EQ(FrameSizeCode(1440, 288), kFrameOther);
  EXPECT_EQ(FrameSizeCode(1440, 240), kFrame1440x240);
  EXPECT_EQ(FrameSizeCode(1920, 1080), kFrame1920x1080);
  EXPECT_EQ(FrameSizeCode(480, 640), kFrameOther);
  EXPECT_TRUE(IsFieldFrame(1440, 288));
  EXPECT_TRUE(IsFieldFrame(720, 240));
  EXPECT_FALSE(IsFieldFrame(1280, 480));
}
