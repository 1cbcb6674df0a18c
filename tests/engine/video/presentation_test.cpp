/*
 * Drives the presentation path on an in-memory view: a device is created on the view, a surface on
 * the device, and a blit publishes the surface's picture to the view, where the tests read pixels
 * or count publications. Injected faults stand in for a failing device and for lost surfaces. The
 * faults and the device list outlive a single call, so tests that change them reset or clear them
 * before going on.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/video/CDDS7Ctx.h"
#include "engine/video/CDDraw7Ctx.h"
#include "engine/video/DeviceList.h"
#include "engine/video/FrameSize.h"
#include "platform/Trace.h"
#include "platform/ddraw/DDrawFaults.h"
#include "platform/ddraw/MemoryVideoView.h"

using platform::PixelFormat;
using platform::SurfaceCaps;

namespace {

// A surface whose pixel value names its position.
void Number(CDDS7Ctx& s) {
  // A failed ASSERT leaves just this helper, not the calling test.
  platform::SurfaceDC dc;
  ASSERT_TRUE(s.GetDC(&dc));
  for (int y = 0; y < dc.height; ++y)
    for (int x = 0; x < dc.width; ++x) {
      // Twelve bits hold x, as a column stays below 4096, and y sits above them: pixel (639, 479)
      // gets 0x1DF27F under the 0xFF top byte.
      const uint32_t v = 0xFF000000u | static_cast<uint32_t>(y << 12 | x);
      std::memcpy(dc.bits + y * dc.pitch + x * 4, &v, 4);
    }
  s.ReleaseDC();
}

struct Device : CDDraw7Ctx {
  void SetRotate(uint8_t r) { m_bRotate = r; }
};

}  // namespace

TEST(PresentationTest, CreateNeedsAViewAndADevice) {
  Device dd;
  EXPECT_FALSE(dd.Create(nullptr, kDDrawDefaultDevice));
  platform::MemoryVideoView view;
  platform::ddraw_faults::FailDeviceCreation(true);
  EXPECT_FALSE(dd.Create(&view, kDDrawEmulationOnly));
  // The fault stays on until reset; the same device object must then still be creatable after two
  // failed attempts.
  platform::ddraw_faults::Reset();
  EXPECT_TRUE(dd.Create(&view, kDDrawEmulationOnly));
  EXPECT_TRUE(dd.IsCreated());
}

TEST(PresentationTest, AnOverlayCannotBeMadeAndSaysSo) {
  Device dd;
  platform::MemoryVideoView view;
  ASSERT_TRUE(dd.Create(&view, kDDrawDefaultDevice));
  // Must exist before the Create calls whose messages it is asked for.
  platform::TraceCapture trace;
  CDDS7Ctx overlay;
  const PixelFormat rgb32 = PixelFormat::RGB32;
  EXPECT_FALSE(overlay.Create(&dd, 1280, 720, &rgb32, SurfaceCaps::Overlay));
  EXPECT_TRUE(trace.Contains("DirectDraw: hardware can't do overlay"));
  CDDS7Ctx plain;
  EXPECT_TRUE(plain.Create(&dd, 1280, 720, &rgb32, SurfaceCaps::OffscreenPlain));
  EXPECT_TRUE(trace.Contains("DirectDraw: create surface ok"));
  uint8_t* bits = nullptr;
  int pitch = 0;
  EXPECT_EQ(plain.Lock(&bits, &pitch), 32);
  EXPECT_EQ(pitch, 1280 * 4);
  // A second lock while the first is held fails and clears both outputs, so the caller is not left
  // with the earlier pointer and pitch.
  EXPECT_EQ(plain.Lock(&bits, &pitch), -1);
  EXPECT_EQ(bits, nullptr);
  EXPECT_EQ(pitch, 0);
  plain.Unlock();
}

TEST(PresentationTest, TheBlitPublishesTheFittedPictureTurnedOnRequest) {
  platform::MemoryVideoView view({100, 100, 740, 580}, {1920, 1080});
  Device dd;
  ASSERT_TRUE(dd.Create(&view, kDDrawDefaultDevice));
  CDDS7Ctx surface;
  ASSERT_TRUE(surface.Create(&dd, 1920, 1080, nullptr, SurfaceCaps::OffscreenPlain));
  Number(surface);

  for (uint8_t rotate : {0, 1}) {
    dd.SetRotate(rotate);
    // Set afresh each round, because the blit takes it by pointer and it is read back afterwards
    // as the source rectangle.
    RECT picture{0, 0, 640, 480};
    dd.BltToWindow(surface, 0, &picture, kFrame640x480, 0);
    EXPECT_EQ(picture, (RECT{0, 0, 640, 480})) << "the source rectangle in the surface";
    const platform::PixelBuffer shown = view.Picture();
    ASSERT_EQ(shown.Width(), 640);
    ASSERT_EQ(shown.Height(), 480);
    for (auto [x, y] : {std::pair{0, 0}, {639, 479}, {100, 7}}) {
      // Window and picture are both 640 x 480, so pixels map one to one. A turn reverses both
      // axes: (100, 7) shows surface pixel (539, 472), which a flip of one axis would miss.
      const int sx = rotate ? 639 - x : x, sy = rotate ? 479 - y : y;
      EXPECT_EQ(shown.Pixel(x, y), static_cast<uint32_t>(sy << 12 | sx)) << int(rotate) << ": " << x << "," << y;
    }
  }
  EXPECT_GE(view.RepaintRequests(), 2u);
}

TEST(PresentationTest, ACodeOrModeChangeClearsTheWindowBeforeTheNextBlit) {
  platform::MemoryVideoView view({0, 0, 640, 480}, {1920, 1080});
  Device dd;
  ASSERT_TRUE(dd.Create(&view, kDDrawDefaultDevice));
  CDDS7Ctx surface;
  ASSERT_TRUE(surface.Create(&dd, 1920, 1080, nullptr, SurfaceCaps::OffscreenPlain));
  auto published = [&] { return view.Front().PublishedCount(); };
  // Returns how many publications one blit caused: 2 when the window is cleared first, 1 for the
  // picture alone.
  auto blt = [&](uint8_t code, uint32_t mode) {
    RECT picture{0, 0, 640, 480};
    const uint64_t before = published();
    dd.BltToWindow(surface, 0, &picture, code, mode);
    return published() - before;
  };
  EXPECT_EQ(blt(kFrame640x480, 0), 2u) << "the first code differs from the initial one";
  EXPECT_EQ(blt(kFrame640x480, 0), 1u);
  EXPECT_EQ(blt(kFrame1280x720, 0), 2u);
  EXPECT_EQ(blt(kFrame1280x720, 1), 2u);
  EXPECT_EQ(blt(kFrame1280x720, 1), 1u);
}

TEST(PresentationTest, ALostSurfaceIsNotPresented) {
  platform::MemoryVideoView view;
  Device dd;
  ASSERT_TRUE(dd.Create(&view, kDDrawDefaultDevice));
  CDDS7Ctx surface;
  ASSERT_TRUE(surface.Create(&dd, 640, 480, nullptr, SurfaceCaps::OffscreenPlain));
  RECT picture{0, 0, 640, 480};
  dd.BltToWindow(surface, 0, &picture, kFrame640x480, 0);
  // Counted after a first blit, which also clears the window for the new size code; later blits
  // with the same code and mode add one each.
  const uint64_t before = view.Front().PublishedCount();
  platform::ddraw_faults::LoseSurfaces();
  EXPECT_TRUE(surface.IsLost());
  dd.BltToWindow(surface, 0, &picture, kFrame640x480, 0);
  EXPECT_EQ(view.Front().PublishedCount(), before);
  EXPECT_TRUE(dd.RestoreAllSurfaces());
  dd.BltToWindow(surface, 0, &picture, kFrame640x480, 0);
  EXPECT_EQ(view.Front().PublishedCount(), before + 1);
}

TEST(DeviceListTest, FilledOnceFromTheReportedScreens) {
  // The list is shared by the whole process and fills only while empty, so entries left from
  // earlier would hide the screens reported here.
  ClearDDrawDeviceList();
  platform::ReportScreens({{"eDP-1", {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, true},
                           {"HDMI-1", {1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}, false}});
  FillDDrawDeviceList();
  ASSERT_EQ(DDrawDeviceCount(), 2u);
  GUIDMI_T first, second;
  ASSERT_TRUE(DDrawDeviceAt(0, &first));
  ASSERT_TRUE(DDrawDeviceAt(1, &second));
  EXPECT_EQ(first.guid, platform::DeviceGuid{});
  EXPECT_NE(second.guid, platform::DeviceGuid{});
  // The size of a Win32 MONITORINFO: two 4-byte fields and two 16-byte rectangles.
  EXPECT_EQ(first.mi.cbSize, 40u);
  EXPECT_EQ(first.mi.dwFlags, MONITORINFOF_PRIMARY);
  EXPECT_EQ(second.mi.rcMonitor.left, 1920);
  platform::ReportScreens({{"eDP-1", {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, true}});
  FillDDrawDeviceList();
  EXPECT_EQ(DDrawDeviceCount(), 2u) << "filled only while empty";
  // With two entries the valid indexes are 0 and 1.
  EXPECT_FALSE(DDrawDeviceAt(2, &first));
  ClearDDrawDeviceList();
  platform::ReportScreens({});
}
