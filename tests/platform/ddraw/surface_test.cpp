/*
 * Checks the drawing device and its surfaces against an in-memory view, then the list of screens.
 * A device must be created on a view before it makes surfaces, and a surface's pixels are reached
 * between Lock and Unlock. The fault switches and the reported screens are shared by the whole
 * process, so each test that changes them puts them back for the tests that follow.
 */
#include <gtest/gtest.h>

#include "platform/ddraw/DDrawFaults.h"
#include "platform/ddraw/DirectDrawDevice.h"
#include "platform/ddraw/MemoryVideoView.h"
#include "platform/ddraw/Screens.h"

using platform::DDResult;
using platform::PixelFormat;
using platform::SurfaceCaps;

namespace {

// Resets the switches in its destructor, which also runs when a failed ASSERT leaves the test
// early.
struct FaultsOff {
  ~FaultsOff() { platform::ddraw_faults::Reset(); }
};

}  // namespace

TEST(DirectDrawDeviceTest, SurfacesInTheChosenFormatAndNoOverlay) {
  platform::MemoryVideoView view({0, 0, 320, 240}, {1920, 1080}, PixelFormat::RGB565);
  platform::DirectDrawDevice dd;
  std::shared_ptr<platform::Surface> s;
  EXPECT_EQ(dd.CreateSurface(8, 8, nullptr, SurfaceCaps::OffscreenPlain, &s), DDResult::InvalidObject);
  ASSERT_EQ(dd.Create(&view, platform::kDefaultDisplayDevice), DDResult::Ok);
  // Asking for the primary surface succeeds but hands out no object, so s stays null. The device
  // still remembers it and refuses a second one.
  EXPECT_EQ(dd.CreateSurface(0, 0, nullptr, SurfaceCaps::Primary, &s), DDResult::Ok);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(dd.CreateSurface(0, 0, nullptr, SurfaceCaps::Primary, &s), DDResult::PrimarySurfaceAlreadyExists);
  const PixelFormat rgb32 = PixelFormat::RGB32;
  EXPECT_EQ(dd.CreateSurface(640, 480, &rgb32, SurfaceCaps::Overlay, &s), DDResult::NoOverlayHw);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(dd.CreateSurface(0, 480, nullptr, SurfaceCaps::OffscreenPlain, &s), DDResult::InvalidParams);
  EXPECT_EQ(dd.CreateSurface(100000, 480, nullptr, SurfaceCaps::OffscreenPlain, &s), DDResult::InvalidParams);

  ASSERT_EQ(dd.CreateSurface(640, 480, nullptr, SurfaceCaps::OffscreenPlain, &s), DDResult::Ok);
  EXPECT_EQ(s->Format(), PixelFormat::RGB565) << "the primary surface's format";
  ASSERT_EQ(dd.CreateSurface(640, 480, &rgb32, SurfaceCaps::OffscreenPlain, &s), DDResult::Ok);
  platform::SurfaceDC dc;
  ASSERT_TRUE(s->Lock(&dc));
  EXPECT_EQ(dc.format, PixelFormat::RGB32);
  EXPECT_EQ(dc.pitch, 640 * 4);
  EXPECT_EQ(dc.width, 640);
  // The refused Lock clears the bits pointer, while the first lock stays in force until Unlock.
  EXPECT_FALSE(s->Lock(&dc)) << "locked already";
  EXPECT_EQ(dc.bits, nullptr);
  s->Unlock();
  EXPECT_TRUE(s->Lock(&dc));
  s->Unlock();
}

TEST(DirectDrawDeviceTest, FaultSwitches) {
  FaultsOff off;
  platform::MemoryVideoView view;
  platform::DirectDrawDevice dd;
  EXPECT_EQ(dd.Create(nullptr, 0), DDResult::NoDirectDrawHw);
  platform::ddraw_faults::FailDeviceCreation(true);
  EXPECT_EQ(dd.Create(&view, 0), DDResult::NoDirectDrawHw);
  platform::ddraw_faults::FailDeviceCreation(false);
  ASSERT_EQ(dd.Create(&view, 0), DDResult::Ok);

  std::shared_ptr<platform::Surface> a, b;
  // The number is how many more creations succeed: with 1, a is made and b fails. A value of -1
  // turns the fault off.
  platform::ddraw_faults::FailSurfaceCreation(1);
  EXPECT_EQ(dd.CreateSurface(16, 16, nullptr, SurfaceCaps::OffscreenPlain, &a), DDResult::Ok);
  EXPECT_EQ(dd.CreateSurface(16, 16, nullptr, SurfaceCaps::OffscreenPlain, &b), DDResult::OutOfMemory);
  platform::ddraw_faults::FailSurfaceCreation(-1);

  platform::SurfaceDC dc;
  platform::ddraw_faults::FailLocks(true);
  EXPECT_FALSE(a->Lock(&dc));
  platform::ddraw_faults::FailLocks(false);

  // Existing surfaces stay lost, and cannot be locked, until RestoreAllSurfaces succeeds; a failed
  // restore leaves them lost.
  platform::ddraw_faults::LoseSurfaces();
  EXPECT_TRUE(a->IsLost());
  EXPECT_FALSE(a->Lock(&dc));
  platform::ddraw_faults::FailRestore(true);
  EXPECT_EQ(dd.RestoreAllSurfaces(), DDResult::SurfaceLost);
  platform::ddraw_faults::FailRestore(false);
  EXPECT_EQ(dd.RestoreAllSurfaces(), DDResult::Ok);
  EXPECT_FALSE(a->IsLost());
  EXPECT_TRUE(a->Lock(&dc));
  a->Unlock();

  // A surface made after the loss is not lost.
  ASSERT_EQ(dd.CreateSurface(16, 16, nullptr, SurfaceCaps::OffscreenPlain, &b), DDResult::Ok);
  EXPECT_FALSE(b->IsLost());
}

TEST(ScreensTest, DevicesFollowTheReportedScreens) {
  // Each entry has a name, the monitor rectangle, the work area and the primary flag. The second
  // screen stands to the right of the first, from 1920 to 4480.
  platform::ReportScreens({{"HDMI-1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true},
                           {"DP-2", {1920, 0, 4480, 1440}, {1920, 0, 4480, 1440}, false}});
  std::vector<std::pair<bool, int>> seen;
  // The guid is only compared with null, not kept. Returning true lets the enumeration go on to
  // the next screen.
  platform::EnumerateDisplayDevices([&](const platform::DeviceGuid* guid, const std::string& name, const std::string&, int monitor) {
    seen.push_back({guid == nullptr, monitor});
    return true;
  });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].first) << "the primary screen has no guid";
  EXPECT_FALSE(seen[1].first);
  platform::RECT monitor, work;
  // Starts as true so that the false expected for screen 1 can only come from the call.
  bool primary = true;
  ASSERT_TRUE(platform::GetMonitorInfo(1, &monitor, &work, &primary));
  EXPECT_EQ(monitor.right, 4480);
  EXPECT_FALSE(primary);
  EXPECT_FALSE(platform::GetMonitorInfo(2, &monitor, &work, &primary));
  platform::ReportScreens({});
}
