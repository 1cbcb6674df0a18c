// The DirectDraw object of one video view: it makes the view's surfaces and restores them after a loss.
// Everything is drawn in memory: there is no hardware overlay (creating one fails as on hardware without
// it, and the caller takes its off-screen path) and no emulation switch (all of it is "emulation").
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ddraw/PixelBuffer.h"
#include "platform/ddraw/Surface.h"
#include "platform/ddraw/VideoView.h"

namespace platform {

// The results DirectDraw gave for a surface, by name.
enum class DDResult : uint32_t {
  Ok = 0,
  OutOfMemory,
  InvalidParams,
  IncompatiblePrimary,
  InvalidCaps,
  InvalidObject,
  NoFlipHw,
  NoOverlayHw,
  OutOfVideoMemory,
  NoDirectDrawHw,
  PrimarySurfaceAlreadyExists,
  NoEmulation,
  UnsupportedMode,
  SurfaceLost,
  Generic,
};

enum class SurfaceCaps { Primary, OffscreenPlain, Overlay };

constexpr int kDefaultDisplayDevice = -1;
constexpr int kEmulationOnlyDevice = -2;
constexpr int kMaxSurfaceSide = 16384;

class DirectDrawDevice {
 public:
  // Fails (NoDirectDrawHw) without a view or with the device fault set.
  DDResult Create(VideoView* view, int device);
  void Release();
  bool IsCreated() const { return view_ != nullptr; }
  VideoView* View() const { return view_; }
  int Device() const { return device_; }

  // The primary surface stands for the view's front buffer and has no pixels here: *out stays null.
  // A format of null takes the primary surface's (the view's) format.
  DDResult CreateSurface(int width, int height, const PixelFormat* format, SurfaceCaps caps,
                         std::shared_ptr<Surface>* out);
  // Restores every lost surface this device made; the first failure.
  DDResult RestoreAllSurfaces();

 private:
  VideoView* view_ = nullptr;
  int device_ = kDefaultDisplayDevice;
  bool primaryMade_ = false;
  std::vector<std::weak_ptr<Surface>> surfaces_;
};

}  // namespace platform
