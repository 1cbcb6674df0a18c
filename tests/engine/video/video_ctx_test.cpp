#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/GpsValEntry.h"
#include "engine/video/COverlayController.h"
#include "engine/video/DateStamp.h"
#include "engine/video/VideoCtxHarness.h"
#include "fixtures/MjpegFrame.h"
#include "fixtures/TempDir.h"
#include "platform/TimeZone.h"
#include "platform/Trace.h"
#include "platform/ddraw/DDrawFaults.h"

using videotest::Harness;

namespace {

struct FaultsOff {
  ~FaultsOff() { platform::ddraw_faults::Reset(); }
};

}  // namespace

// The picture in the view equals the ffmpeg CLI's decode of the same frame at the scaler's output size,
// placed as the fitting rules place it, for each frame kind and display mode.
TEST(VideoCtxTest, PicturesEqualAnIndependentDecodeInEveryDisplayMode) {
  fixtures::TempDir dir;
  struct Case {
    int width, height;
    RECT client;
    jpegtest::Layout layout;
  };
  const Case cases[] = {
      {640, 480, {10, 20, 650, 500}, jpegtest::Layout::k422},
      {1280, 720, {0, 0, 960, 540}, jpegtest::Layout::k422},
      {1920, 1080, {100, 50, 1380, 770}, jpegtest::Layout::k422},
      {1280, 480, {0, 0, 1280, 480}, jpegtest::Layout::k422},  // two cameras side by side
      {640, 480, {0, 0, 640, 480}, jpegtest::Layout::k420},
      {640, 480, {0, 0, 640, 480}, jpegtest::Layout::kGrey},
  };
  for (const Case& c : cases) {
    const auto frame = jpegtest::MakeJpeg(c.width, c.height, c.layout, 2, 90);
    const std::string path = dir.File("frame.jpg");
    ASSERT_TRUE(jpegtest::WriteFile(path, frame));
    for (uint32_t mode : {0u, 1u, 2u}) {
      for (uint8_t rotate : {0, 1}) {
        if (rotate && mode != 0) continue;
        Harness h(c.client);
        ASSERT_TRUE(h.Init());
        h.ctrl.m_nDisplayMode = mode;
        h.ctrl.m_bRotate180 = rotate;
        ASSERT_EQ(h.Show(frame), 0u);
        const int outW = static_cast<int>(h.ctrl.m_nOutWidth), outH = static_cast<int>(h.ctrl.m_nOutHeight);
        ASSERT_GT(outW, 0);
        const auto scaled = videotest::CliScaled(path, outW, outH);
        ASSERT_EQ(scaled.size(), static_cast<size_t>(outW) * outH * 4);
        const BltRects blt = ComputeBltRects(c.client, h.ctx.PictureRect(), h.view.ScreenSize(),
                                             FrameSizeCode(c.width, c.height), mode, 0, rotate);
        const platform::PixelBuffer shown = h.view.Picture();
        const videotest::Difference d =
            videotest::Compare(shown, videotest::Expected(scaled, outW, outH, c.client, blt));
        EXPECT_LE(d.max, 6) << c.width << "x" << c.height << " layout " << int(c.layout) << " mode " << mode << " rotate " << int(rotate);
        EXPECT_LT(d.mean, 1.0) << c.width << "x" << c.height << " mode " << mode;
      }
    }
  }
}

TEST(VideoCtxTest, ARGB565ViewGetsARGB565SurfaceAndPicture) {
  fixtures::TempDir dir;
  Harness h({0, 0, 640, 480}, {1920, 1080}, platform::PixelFormat::RGB565);
  ASSERT_TRUE(h.Init());
  const auto frame = fixtures::MakeJpegFrame(640, 480, 5, 90);
  ASSERT_EQ(h.Show(frame), 0u);
  const platform::PixelBuffer shown = h.view.Picture();
  ASSERT_EQ(shown.Format(), platform::PixelFormat::RGB565);
  const std::string path = dir.File("frame.jpg");
  ASSERT_TRUE(jpegtest::WriteFile(path, frame));
  const auto scaled = videotest::CliScaled(path, 640, 480);
  for (auto [x, y] : {std::pair{0, 0}, {320, 240}, {639, 479}, {17, 400}}) {
    const uint32_t v = shown.Pixel(x, y);
    const uint8_t* p = &scaled[(static_cast<size_t>(y) * 640 + x) * 4];
    EXPECT_NEAR(int((v >> 11) & 31), p[2] >> 3, 1);
    EXPECT_NEAR(int((v >> 5) & 63), p[1] >> 2, 1);
    EXPECT_NEAR(int(v & 31), p[0] >> 3, 1);
  }
}

TEST(VideoCtxTest, FieldFramesCarryTheirDateStampsIntoTheHook) {
  platform::ScopedTimeZone zone("UTC");
  const std::string text = FormatStampTime(1709999128, kStampTimeFormat);
  const TextMask mask = RenderTextMask(text, OverlayFontForStyle(0));
  for (int width : {1440, 720}) {
    Harness h({0, 0, 720, 480});
    h.ctrl.readsPicture = true;
    ASSERT_TRUE(h.Init());
    int inked = 0;
    h.ctrl.onDraw = [&](int, platform::SurfaceDC*, const _frame_t*, int w, int fh, AVFrame* picture) {
      ASSERT_EQ(w, width);
      int xs[2];
      const int count = StampPositions(w, xs);
      for (int k = 0; k < count; ++k)
        for (int i = 0; i < mask.height; ++i)
          for (int j = 0; j < mask.width && xs[k] + j < w; ++j)
            if (mask.IsInk(mask.height - 1 - i, j)) {
              EXPECT_EQ(picture->data[0][(fh - kStampRowsAboveBottom + i) * picture->linesize[0] + xs[k] + j], 255);
              ++inked;
            }
    };
    ASSERT_EQ(h.Show(fixtures::MakeJpegFrame(width, 240, 1)), 0u);
    EXPECT_GT(inked, width == 1440 ? 400 : 200);
    EXPECT_EQ(h.ctx.ResCode(), width == 1440 ? kFrame1440x240 : kFrame720x240);
  }
}

// A hook that does not read the picture leaves it unstamped, and the stamp is drawn on a copy of its
// bottom rows alone: the view shows what stamping the whole picture shows, byte for byte, for every
// field frame size, in a window and in full screen (where the scaler also stretches the rows).
TEST(VideoCtxTest, FieldFramesShowTheSameStampWhetherOrNotTheHookReadsThePicture) {
  platform::ScopedTimeZone zone("UTC");
  struct View {
    RECT client;
    SIZE screen;
  };
  const View views[] = {{{0, 0, 640, 480}, {1920, 1080}}, {{0, 0, 1280, 720}, {1920, 1080}}, {{2, 2, 638, 398}, {640, 400}}};
  for (const auto& size : {std::pair{1440, 288}, std::pair{1440, 240}, std::pair{720, 240}, std::pair{720, 288}}) {
    const auto jpeg = fixtures::MakeJpegFrame(size.first, size.second, 3);
    for (const View& v : views) {
      std::vector<platform::PixelBuffer> shown;
      std::vector<AVFrame*> given;
      for (const bool reads : {true, false}) {
        Harness h(v.client, v.screen);
        h.ctrl.readsPicture = reads;
        AVFrame* picture = nullptr;
        h.ctrl.onDraw = [&](int, platform::SurfaceDC*, const _frame_t*, int, int, AVFrame* p) { picture = p; };
        ASSERT_TRUE(h.Init());
        ASSERT_EQ(h.Show(jpeg), 0u);
        shown.push_back(h.view.Picture());
        given.push_back(picture);
      }
      const std::string what = std::to_string(size.first) + "x" + std::to_string(size.second) + " in " +
                               std::to_string(v.client.Width()) + "x" + std::to_string(v.client.Height());
      EXPECT_NE(given[0], nullptr) << what;
      EXPECT_EQ(given[1], nullptr) << what << ": a hook that does not read the picture is given none";
      ASSERT_EQ(shown[0].Pitch() * shown[0].Height(), shown[1].Pitch() * shown[1].Height()) << what;
      EXPECT_EQ(std::memcmp(shown[0].Data(), shown[1].Data(), static_cast<size_t>(shown[0].Pitch()) * shown[0].Height()), 0)
          << what;
    }
  }
}

namespace {

bool SamePixels(const platform::PixelBuffer& a, const platform::PixelBuffer& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && a.Pitch() == b.Pitch() &&
         std::memcmp(a.Data(), b.Data(), static_cast<size_t>(a.Pitch()) * a.Height()) == 0;
}

}  // namespace

// A frame whose hook neither reads nor draws on the surface is scaled straight into the view where
// presenting the surface would copy it unchanged. Frame by frame, with the view's buffers going round
// and the speed label coming and going (its frames take the surface), the view shows what presenting
// through the surface shows, byte for byte; so does a repaint, and the hook of a snapshot taken after
// such frames finds the picture on the surface.
TEST(VideoCtxTest, FramesScaledStraightIntoTheViewShowWhatTheSurfaceShows) {
  struct Case {
    int width, height;
    RECT client;
  };
  const Case cases[] = {
      {1440, 288, {0, 0, 1280, 720}},  // frame-size code 0: the picture's rows, black below them
      {1280, 720, {0, 0, 1280, 720}},
      {640, 480, {0, 0, 640, 480}},
      {640, 480, {0, 0, 1280, 720}},  // stretched: through the surface whatever the hook does
      {1920, 1080, {2, 2, 1278, 718}},  // full screen
  };
  const uint32_t speeds[] = {kSpeedCodeNormal, kSpeedCodeNormal, kSpeedCodeNormal, 3, kSpeedCodeNormal, kSpeedCodeNormal};
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " in " +
                             std::to_string(c.client.Width()) + "x" + std::to_string(c.client.Height());
    const SIZE screen = c.client.left == 2 ? SIZE{1280, 720} : SIZE{1920, 1080};
    Harness straight(c.client, screen), surface(c.client, screen);
    surface.ctrl.usesSurface = true;
    ASSERT_TRUE(straight.Init());
    ASSERT_TRUE(surface.Init());
    for (size_t i = 0; i < std::size(speeds); ++i) {
      const auto frame = fixtures::MakeJpegFrame(c.width, c.height, static_cast<int>(i));
      straight.ctrl.SetSpeedCode(static_cast<int>(speeds[i]));
      surface.ctrl.SetSpeedCode(static_cast<int>(speeds[i]));
      ASSERT_EQ(straight.Show(frame, static_cast<uint32_t>(i + 1)), 0u) << what;
      ASSERT_EQ(surface.Show(frame, static_cast<uint32_t>(i + 1)), 0u) << what;
      EXPECT_TRUE(SamePixels(straight.view.Picture(), surface.view.Picture())) << what << ", frame " << i;
    }
    const int draws = straight.ctrl.draws;
    straight.ctx.Repaint();
    surface.ctx.Repaint();
    EXPECT_TRUE(SamePixels(straight.view.Picture(), surface.view.Picture())) << what << ", repainted";
    EXPECT_EQ(straight.ctrl.draws, draws) << what << ": a repaint of the same size runs no hook";

    // what the hook of a snapshot finds on the surface: the picture as it was presented
    std::vector<uint8_t> seen[2];
    for (Harness* h : {&straight, &surface}) {
      h->ctrl.onDraw = [&, h](int, platform::SurfaceDC* dc, const _frame_t*, int, int, AVFrame*) {
        auto& out = seen[h == &surface];
        for (int y = 0; y < dc->height; ++y) out.insert(out.end(), dc->bits + y * dc->pitch, dc->bits + y * dc->pitch + dc->width * 4);
      };
      EXPECT_TRUE(h->ctx.SnapshotNow()) << what;
    }
    EXPECT_FALSE(seen[0].empty()) << what;
    EXPECT_TRUE(seen[0] == seen[1]) << what << ": the surface after straight frames";
  }
}

// A 1440 x 288 frame in a 1280 x 720 view shows the surface's rows below the picture. A title drawn
// there while it is shown is gone with the first frame after it is hidden: that frame goes straight
// into the view, black below the picture, instead of showing what the surface still held.
TEST(VideoCtxTest, AHiddenTitleBelowAFieldPictureLeavesNothingBehind) {
  Harness h({0, 0, 1280, 720});
  h.ctrl.ownDrawing = true;
  ASSERT_TRUE(h.Init());
  const auto frame = fixtures::MakeJpegFrame(1440, 288, 1);
  auto inkBelowThePicture = [&] {
    const platform::PixelBuffer shown = h.view.Picture();
    int ink = 0;
    for (int y = 300; y < 720; ++y)
      for (int x = 0; x < 1280; ++x) ink += shown.Pixel(x, y) != 0;
    return ink;
  };
  h.ctrl.SetTitleText(100, 500, "KRB 42", 6, platform::RGB(0, 255, 0), 1, true);
  ASSERT_EQ(h.Show(frame, 1), 0u);
  EXPECT_GT(inkBelowThePicture(), 50) << "the title is drawn below the picture";
  h.ctrl.SetTitleText(100, 500, "KRB 42", 6, platform::RGB(0, 255, 0), 1, false);
  ASSERT_EQ(h.Show(frame, 2), 0u);
  EXPECT_EQ(inkBelowThePicture(), 0);
  ASSERT_EQ(h.Show(frame, 3), 0u);
  EXPECT_EQ(inkBelowThePicture(), 0) << "nor in the view's next buffer";
}

TEST(VideoCtxTest, PositionAndGpsArePostedAsOwnedCopies) {
  Harness h;
  ASSERT_TRUE(h.Init());
  const auto frame = fixtures::MakeJpegFrame(640, 480, 0);
  h.Show(frame, 17, kGpsFix);
  auto position = h.window.WaitFor(WM_PLAY_POSITION, 5000);
  ASSERT_TRUE(position);
  EXPECT_EQ(position->lParam, 17);
  auto fix = h.window.WaitFor(WM_GPS_FIX, 5000);
  ASSERT_TRUE(fix);
  const _GpsValEntry* entry = fix->Payload<_GpsValEntry>();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->time, 17u);
  EXPECT_EQ(entry->valid, 1);
  EXPECT_DOUBLE_EQ(entry->latitude, 35.5);
  EXPECT_DOUBLE_EQ(entry->longitude, -139.25);
  EXPECT_DOUBLE_EQ(entry->speed, 42.0);
  EXPECT_DOUBLE_EQ(entry->course, 270.0);

  h.Show(frame, 18, kGpsNoFix);
  fix = h.window.WaitFor(WM_GPS_FIX, 5000);
  ASSERT_TRUE(fix);
  EXPECT_EQ(fix->Payload<_GpsValEntry>()->valid, 0);

  // A clear of the track is posted even when the frame then fails to decode.
  EXPECT_EQ(h.Show(std::vector<uint8_t>(frame.begin(), frame.begin() + 200), 19, kGpsClearTrack), 1u);
  EXPECT_TRUE(h.window.WaitFor(WM_GPS_CLEAR, 5000));
  position = h.window.WaitFor(WM_PLAY_POSITION, 5000);
  ASSERT_TRUE(position);
  EXPECT_EQ(position->lParam, 18);
}

TEST(VideoCtxTest, ADamagedFrameIsDroppedAndTheNextOneShows) {
  Harness h;
  ASSERT_TRUE(h.Init());
  const auto good = fixtures::MakeJpegFrame(640, 480, 0);
  platform::TraceCapture trace;
  auto truncated = std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2);
  EXPECT_EQ(h.Show(truncated, 1), 1u);
  EXPECT_TRUE(trace.Contains("dropped"));
  auto damaged = good;
  for (size_t i = 700; i < 900 && i < damaged.size(); ++i) damaged[i] ^= 0x35;
  EXPECT_EQ(h.Show(damaged, 2), 1u);
  EXPECT_EQ(h.Show(std::vector<uint8_t>(), 3), 1u);
  EXPECT_EQ(h.Show(fixtures::MakeJpegFrame(1280, 720, 3), 4), 0u);
  EXPECT_EQ(h.ctx.ResCode(), kFrame1280x720);
  EXPECT_EQ(h.view.Picture().Width(), 640);
}

TEST(VideoCtxTest, RepaintPresentsAgainOrDecodesAgainAfterAResize) {
  Harness h;
  ASSERT_TRUE(h.Init());
  const auto frame = fixtures::MakeJpegFrame(640, 480, 0);
  ASSERT_EQ(h.Show(frame, 5), 0u);
  h.window.WaitFor(WM_PLAY_POSITION, 5000);
  const int draws = h.ctrl.draws;
  const uint64_t published = h.view.Front().PublishedCount();

  h.ctx.Repaint();
  EXPECT_EQ(h.view.Front().PublishedCount(), published + 1) << "the same size: presented unchanged";
  EXPECT_EQ(h.ctrl.draws, draws);

  h.view.SetClientRect({0, 0, 320, 240});
  h.ctx.Repaint();
  EXPECT_EQ(h.ctrl.draws, draws + 1) << "decoded again for the new size";
  auto again = h.window.WaitFor(WM_PLAY_POSITION, 5000);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->lParam, 5);
  EXPECT_EQ(h.view.Picture().Width(), 320);
  EXPECT_EQ(h.ctrl.m_nOutWidth, 320u);

  h.ctx.ForgetFrame();
  h.ctx.Repaint();
  const platform::PixelBuffer black = h.view.Picture();
  EXPECT_EQ(black.Pixel(160, 120), 0u);
}

TEST(VideoCtxTest, SnapshotNowRunsTheHookOnTheStoredFrame) {
  Harness h;
  ASSERT_TRUE(h.Init());
  EXPECT_FALSE(h.ctx.SnapshotNow()) << "no frame stored";
  const auto frame = fixtures::MakeJpegFrame(640, 480, 0);
  ASSERT_EQ(h.Show(frame, 9), 0u);
  const _frame_t* seen = nullptr;
  h.ctrl.onDraw = [&](int, platform::SurfaceDC* dc, const _frame_t* f, int w, int, AVFrame*) {
    seen = f;
    EXPECT_EQ(w, 640);
    EXPECT_NE(dc->bits, nullptr);
  };
  EXPECT_TRUE(h.ctx.SnapshotNow());
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->frameNumber, 9u);
  EXPECT_EQ(h.ctrl.lastChannel, 1) << "the first channel has no queue here";
  h.ctx.ForgetFrame();
  EXPECT_FALSE(h.ctx.SnapshotNow());
}

TEST(VideoCtxTest, APendingSnapshotRebuildsTheScalerWhileItsCountdownRuns) {
  Harness h;
  ASSERT_TRUE(h.Init());
  const auto frame = fixtures::MakeJpegFrame(640, 480, 0);
  ASSERT_EQ(h.Show(frame, 1), 0u);
  platform::TraceCapture trace;
  h.ctrl.m_bSnapPending[0] = 1;
  ASSERT_EQ(h.Show(frame, 2), 0u);
  EXPECT_EQ(h.ctrl.m_nSnapCountdown, 1u);
  EXPECT_TRUE(trace.Contains("if (!Init_FFM_Buf())"));
  h.ctrl.m_bSnapPending[0] = 0;
  ASSERT_EQ(h.Show(frame, 3), 0u);
  EXPECT_EQ(h.ctrl.m_nSnapCountdown, 0u);
  trace.Clear();
  ASSERT_EQ(h.Show(frame, 4), 0u);
  EXPECT_FALSE(trace.Contains("if (!Init_FFM_Buf())"));
}

TEST(VideoCtxTest, ALostSurfaceThatCannotBeRestoredSetsThePresentationUpAgain) {
  FaultsOff off;
  Harness h;
  ASSERT_TRUE(h.Init());
  const auto frame = fixtures::MakeJpegFrame(640, 480, 0);
  ASSERT_EQ(h.Show(frame, 1), 0u);
  platform::ddraw_faults::LoseSurfaces();
  platform::ddraw_faults::FailRestore(true);
  EXPECT_EQ(h.Show(frame, 2), 0u);
  EXPECT_EQ(h.ctrl.m_nBoxWidth, 853u) << "the 16:9 box while set up again";
  EXPECT_EQ(h.ctrl.m_nBoxHeight, 480u);
  platform::ddraw_faults::FailRestore(false);
  EXPECT_EQ(h.Show(frame, 3), 0u);
  EXPECT_EQ(h.ctrl.m_nBoxWidth, 640u);
  EXPECT_EQ(h.view.Picture().Pixel(320, 240) != 0, true);

  // No device at all: the frame is not shown, and later frames try again.
  platform::ddraw_faults::LoseSurfaces();
  platform::ddraw_faults::FailRestore(true);
  platform::ddraw_faults::FailDeviceCreation(true);
  platform::TraceCapture trace;
  EXPECT_EQ(h.Show(frame, 4), 1u);
  EXPECT_TRUE(trace.Contains("CVideoCtx: can't create DirectDraw Object..."));
  platform::ddraw_faults::Reset();
  EXPECT_EQ(h.Show(frame, 5), 0u);
}

TEST(VideoCtxTest, TheScalerNeverWritesPastTheSurface) {
  // The view moves to a larger second screen: its surface keeps the first screen's size.
  Harness h({0, 0, 1276, 716}, {1280, 720});
  ASSERT_TRUE(h.Init());
  h.view.SetScreenSize({2560, 1440});
  h.view.SetClientRect({0, 0, 2000, 1125});
  ASSERT_EQ(h.Show(fixtures::MakeJpegFrame(1920, 1080, 0)), 0u);
  EXPECT_LE(h.ctrl.m_nOutWidth, 1280u);
  EXPECT_LE(h.ctrl.m_nOutHeight, 720u);
  // Without a screen-sized surface the surface is the 1280 x 720 video size.
  Harness small({0, 0, 1900, 1060}, {1920, 1080});
  small.ctrl.m_bScreenSizeSurface = 0;
  ASSERT_TRUE(small.Init());
  ASSERT_EQ(small.Show(fixtures::MakeJpegFrame(1920, 1080, 0)), 0u);
  EXPECT_LE(small.ctrl.m_nOutWidth, 1280u);
}

// The off-screen surface is made when the first frame is drawn, in the size the set-up saw; until
// then a view shows black, and a second set-up keeps the presentation it has.
TEST(VideoCtxTest, TheSurfaceComesWithTheFirstFrameInTheSizeOfTheSetUp) {
  FaultsOff off;
  Harness h;
  ASSERT_TRUE(h.Init());
  h.ctx.Repaint();
  ASSERT_EQ(h.view.Picture().Width(), 640);
  EXPECT_EQ(h.view.Picture().Pixel(320, 240), 0u);
  platform::ddraw_faults::FailDeviceCreation(true);
  EXPECT_TRUE(h.Init()) << "kept: no new device is needed for a surface still to be made";
  platform::ddraw_faults::Reset();

  h.view.SetScreenSize({2560, 1440});
  SIZE drawn{};
  h.ctrl.onDraw = [&](int, platform::SurfaceDC* dc, const _frame_t*, int, int, AVFrame*) { drawn = {dc->width, dc->height}; };
  ASSERT_EQ(h.Show(fixtures::MakeJpegFrame(640, 480, 0)), 0u);
  EXPECT_EQ(drawn.cx, 1920);
  EXPECT_EQ(drawn.cy, 1080);
  EXPECT_NE(h.view.Picture().Pixel(320, 240), 0u);
}

// A surface that cannot be made for the first frame leaves that frame unshown, as a set-up without a
// surface does; once memory is there again the presentation is set up anew and frames show.
TEST(VideoCtxTest, ASurfaceThatCannotBeMadeForTheFirstFrameIsTriedAgain) {
  FaultsOff off;
  Harness h;
  ASSERT_TRUE(h.Init());
  const auto frame = fixtures::MakeJpegFrame(640, 480, 0);
  platform::ddraw_faults::FailSurfaceCreation(0);
  EXPECT_EQ(h.Show(frame, 1), 1u);
  platform::ddraw_faults::Reset();
  int shown = 0;
  for (uint32_t n = 2; n < 5; ++n) shown += h.Show(frame, n) == 0 ? 1 : 0;
  EXPECT_GE(shown, 2);
  EXPECT_NE(h.view.Picture().Pixel(320, 240), 0u);
}

TEST(VideoCtxTest, ADisplayModeChangeClearsTheWindow) {
  Harness h({0, 0, 1280, 480});
  ASSERT_TRUE(h.Init());
  const auto frame = fixtures::MakeJpegFrame(1280, 480, 0);
  ASSERT_EQ(h.Show(frame), 0u);
  uint64_t before = h.view.Front().PublishedCount();
  ASSERT_EQ(h.Show(frame), 0u);
  EXPECT_EQ(h.view.Front().PublishedCount(), before + 1);
  h.ctrl.m_nDisplayMode = 2;
  before = h.view.Front().PublishedCount();
  ASSERT_EQ(h.Show(frame), 0u);
  EXPECT_EQ(h.view.Front().PublishedCount(), before + 2) << "a black window, then the picture";
}

TEST(VideoCtxTest, FrameZeroAsksForANewDecoder) {
  Harness h;
  ASSERT_TRUE(h.Init());
  const auto frame = fixtures::MakeJpegFrame(640, 480, 0);
  ASSERT_EQ(h.Show(frame, 3), 0u);
  _frame_t f;
  f.fdata = h.jpeg.data();
  f.fsize = static_cast<uint32_t>(h.jpeg.size());
  f.ftype = ft_mjpeg;
  f.frameNumber = 0;
  f.setupSize = 1;
  platform::TraceCapture trace;
  EXPECT_EQ(h.ctx.ShowFrame(&f), 0u);
  EXPECT_TRUE(trace.Contains("if (!Init_FFM_Buf())")) << "a new decoder sets the scaler up afresh";
  f.setupSize = 0;
  trace.Clear();
  EXPECT_EQ(h.ctx.ShowFrame(&f), 0u);
  EXPECT_FALSE(trace.Contains("if (!Init_FFM_Buf())")) << "frame 0 of the same codec keeps the decoder";

  f.ftype = 999;
  EXPECT_EQ(h.ctx.ShowFrame(&f), 1u);
  EXPECT_TRUE(trace.Contains("CVideoCtx::Init_FFM_Codec avcodec_find_decoder() Failed..."));
  f.ftype = ft_mjpeg;
  EXPECT_EQ(h.ctx.ShowFrame(&f), 0u) << "the next recording's first frame opens it again";
}

TEST(VideoCtxTest, PictureAdjustmentsAsTheScalerTakesThem) {
  struct Case {
    int32_t value;
    uint32_t bias;
    int expected;
  };
  for (const Case& c : {Case{0, kBrightnessBias, 0}, Case{65536, kContrastBias, 65536}, Case{0, kContrastBias, 65536},
                        Case{1, kBrightnessBias, 655}, Case{-1, kBrightnessBias, -654}})
    EXPECT_EQ(ScalerAdjustment(c.value, c.bias), c.expected) << c.value;
}
