// One surface of a video view's presentation, in the surface's own pixel format.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Color.h"
#include "platform/ddraw/DirectDrawDevice.h"
#include "platform/ddraw/Surface.h"

class CDDraw7Ctx;

class CDDS7Ctx {
 public:
  CDDS7Ctx() = default;
  virtual ~CDDS7Ctx() = default;
  CDDS7Ctx(const CDDS7Ctx&) = delete;
  CDDS7Ctx& operator=(const CDDS7Ctx&) = delete;

  // format null: the primary surface's format. False after the device's result line.
  bool Create(CDDraw7Ctx* device, int width, int height, const platform::PixelFormat* format,
              platform::SurfaceCaps caps);
  void Release() { m_lpDDS7.reset(); }
  bool Exists() const { return m_lpDDS7 != nullptr; }
  bool IsLost() const { return m_lpDDS7 && m_lpDDS7->IsLost(); }

  // The whole surface: its bits per pixel, or -1 with pointer and pitch 0.
  int Lock(uint8_t** pointer, int* pitch);
  void Unlock();
  // Colour-fills the whole surface.
  void Fill(platform::COLORREF colour);
  // The surface's device context (its locked pixels) for the frame-drawing hook; false when the
  // surface cannot be locked.
  bool GetDC(platform::SurfaceDC* dc);
  void ReleaseDC() { Unlock(); }

  platform::Surface* Surface() const { return m_lpDDS7.get(); }

 private:
  std::shared_ptr<platform::Surface> m_lpDDS7;
};
