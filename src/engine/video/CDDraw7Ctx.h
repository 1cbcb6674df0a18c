// The presentation device of one video view: the DirectDraw object, the primary surface (the view's
// front buffer) and its clipper (the view's client area). It fits a surface's picture into the window by
// the frame-size code, the display mode, full screen and the turn by 180 degrees, and presents it: the
// picture is composed into the view's front buffer and a repaint is requested, so presenting never waits
// for the UI thread.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/video/Fitting.h"
#include "platform/Color.h"
#include "platform/ddraw/DirectDrawDevice.h"
#include "platform/ddraw/VideoView.h"

class CDDS7Ctx;

// Arguments of Create besides a device number.
constexpr int kDDrawDefaultDevice = platform::kDefaultDisplayDevice;
constexpr int kDDrawEmulationOnly = platform::kEmulationOnlyDevice;

class CDDraw7Ctx {
 public:
  CDDraw7Ctx() = default;
  virtual ~CDDraw7Ctx() = default;
  CDDraw7Ctx(const CDDraw7Ctx&) = delete;
  CDDraw7Ctx& operator=(const CDDraw7Ctx&) = delete;

  // device: kDDrawDefaultDevice, kDDrawEmulationOnly or an entry of the device list.
  bool Create(platform::VideoView* window, int device);
  void Release();
  bool IsCreated() const { return m_lpDD7.IsCreated() && m_bPrimary; }
  // A surface, or null after its result line.
  std::shared_ptr<platform::Surface> CreateSurface(int width, int height, const platform::PixelFormat* format,
                                                   platform::SurfaceCaps caps);
  bool RestoreAllSurfaces();

  // source holds the picture rectangle on entry and the source rectangle in the surface on return.
  void BltToWindow(CDDS7Ctx& surface, uint8_t ratio, RECT* source, uint8_t code, uint32_t mode);
  void UpdateOverlay(CDDS7Ctx& surface, int imageWidth, int imageHeight, platform::COLORREF colourKey, uint8_t code);
  void ClearWindow();

  // Straight presentation. Where presenting the surface would copy its picture unchanged (no stretch,
  // no turn, the view's pixel format, the picture at the surface's origin, the scaler's output of
  // outWidth x outHeight inside the destination, and no clearing due for a changed code, mode or ratio),
  // the picture can be scaled straight into the view's next buffer instead of being copied there: the
  // place of its first pixel in that buffer and its pitch, else null. picture, ratio, code and mode are
  // BltToWindow's.
  uint8_t* DirectTarget(const platform::Surface& surface, uint8_t ratio, const RECT& picture, uint8_t code,
                        uint32_t mode, int outWidth, int outHeight, int* pitch);
  // Publishes the buffer DirectTarget gave, black around the scaler's output, and asks for a repaint.
  void PresentDirect();

 protected:
  // Composes the client-sized picture: the part of the surface in source at dest (screen coordinates),
  // black around it; then publishes it and asks for a repaint.
  void Present(const platform::Surface* surface, const RECT& dest, const RECT& source, bool mirror);

  // The geometry of the last straight presentation, and the composition tag of the view's buffers that
  // hold it with black around the picture (a buffer that holds it needs no black again). A buffer of
  // another size or format loses its tag when it is resized.
  struct DirectGeometry {
    RECT dest{};
    int outWidth = 0, outHeight = 0;
    bool operator==(const DirectGeometry&) const = default;
  };
  DirectGeometry m_direct;
  uint64_t m_nDirectTag = 0;
  platform::PixelBuffer* m_pDirectBuffer = nullptr;

  uint8_t m_nLastCode = 0;
  int32_t m_nLastMode = 0;
  uint8_t m_bLastRatio = 1;
  uint8_t m_bRotate = 0;
  platform::VideoView* m_hWnd = nullptr;
  RECT m_rcWnd{};
  platform::DirectDrawDevice m_lpDD7;
  bool m_bPrimary = false;
};
