/*
 * Checks a screen capture in two steps: ScreenCaptureRect works out which part of the surface
 * shows the picture, and SaveScreenCapture writes a rectangle of a surface to a JPEG file. The
 * rectangle is tested by numbers alone, the writing on pixel buffers filled in memory and decoded
 * again from the file. An empty rectangle or a path that cannot be opened must leave no file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/ctrl/PZCtrl.h"
#include "engine/snapshot/ScreenCapture.h"
#include "engine/video/JpegSamples.h"
#include "fixtures/TempDir.h"
#include "platform/ddraw/PixelBuffer.h"

using platform::RECT;

TEST(ScreenCaptureTest, TheRectangleByDisplayModeAndFrame) {
  // A wider box centres the frame: (853 - 640) / 2 is cut to 106, and 106 + 640 = 746. One camera
  // takes half the frame's width from that offset, so a 1366 box gives 43 to 683. With a box of 0
  // the unsigned difference 0 - 1280 wraps to a huge offset, which clipping brings to the
  // surface's edge: an empty rectangle.
  struct Case {
    const char* what;
    uint32_t mode;
    int width, height;
    uint32_t boxWidth, boxHeight;
    int surfaceWidth, surfaceHeight;
    RECT expected;
  } cases[] = {
      {"whole frame", kDisplayBoth, 1280, 720, 1280, 720, 1920, 1080, {0, 0, 1280, 720}},
      {"first camera", kDisplayFirst, 1280, 480, 1280, 480, 1920, 1080, {0, 0, 640, 480}},
      {"second camera", kDisplaySecond, 1280, 480, 1280, 480, 1920, 1080, {640, 0, 1280, 480}},
      {"field frame doubled", kDisplayBoth, 1440, 288, 1440, 288, 1920, 1080, {0, 0, 1440, 576}},
      {"single field picture", kDisplayBoth, 720, 240, 720, 240, 1920, 1080, {0, 0, 720, 240}},
      {"box wider than the frame", kDisplayBoth, 640, 480, 853, 480, 1920, 1080, {106, 0, 746, 480}},
      {"first camera in a wider box", kDisplayFirst, 1280, 480, 1366, 480, 1920, 1080, {43, 0, 683, 480}},
      {"clipped to a small screen", kDisplayBoth, 1440, 240, 1440, 240, 1280, 400, {0, 0, 1280, 400}},
      {"box narrower than the frame wraps past the surface", kDisplayBoth, 1280, 720, 0, 0, 1920, 1080,
       {1920, 1080, 1920, 1080}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenCaptureRect(c.mode, c.width, c.height, c.boxWidth, c.boxHeight, c.surfaceWidth, c.surfaceHeight),
              c.expected)
        << c.what;
  }
}

TEST(ScreenCaptureTest, TheCaptureShowsTheSurfacePixelsInEitherFormat) {
  for (platform::PixelFormat format : {platform::PixelFormat::RGB32, platform::PixelFormat::RGB565}) {
    fixtures::TempDir dir;
    platform::PixelBuffer pixels(200, 100, format);
    pixels.FillAll(platform::PixelValueOf(platform::RGB(0, 0, 255), format));
    pixels.Fill({100, 0, 200, 100}, platform::PixelValueOf(platform::RGB(255, 255, 0), format));
    platform::SurfaceDC dc{pixels.Data(), pixels.Pitch(), pixels.Width(), pixels.Height(), format};
    const std::string path = dir.File("capture.jpg");
    // The colours meet at x = 100 of the surface, which is x = 50 of the capture because its left
    // edge is 50.
    ASSERT_TRUE(SaveScreenCapture(dc, {50, 10, 250, 60}, path));  // clipped to 150 x 50
    const auto image = jpegtest::DecodeRgb(jpegtest::ReadBytes(path));
    ASSERT_EQ(image.width, 150);
    ASSERT_EQ(image.height, 50);
    // Both points lie well away from the seam and the limits are loose, because JPEG is lossy and
    // blends colours near edges. Exchanged red and blue channels would still fail.
    const uint8_t* blue = image.At(20, 25);
    const uint8_t* yellow = image.At(130, 25);
    EXPECT_LT(blue[0], 30);
    EXPECT_LT(blue[1], 30);
    EXPECT_GT(blue[2], 220);
    EXPECT_GT(yellow[0], 220);
    EXPECT_GT(yellow[1], 220);
    EXPECT_LT(yellow[2], 40);
  }
}

TEST(ScreenCaptureTest, NothingToCaptureOrNowhereToWriteLeavesNoFile) {
  fixtures::TempDir dir;
  platform::PixelBuffer pixels(64, 64, platform::PixelFormat::RGB32);
  platform::SurfaceDC dc{pixels.Data(), pixels.Pitch(), pixels.Width(), pixels.Height(), pixels.Format()};
  EXPECT_FALSE(SaveScreenCapture(dc, {64, 64, 64, 64}, dir.File("empty.jpg")));
  EXPECT_FALSE(SaveScreenCapture(dc, {0, 0, 10, 10}, dir.File("missing/x.jpg")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}
