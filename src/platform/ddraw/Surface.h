// A DirectDraw surface as the video output uses it: a pixel buffer that is locked for drawing and can
// be lost (a display change) until restored. One user at a time (the video context's lock).
#pragma once

#include <memory>

#include "platform/ddraw/PixelBuffer.h"

namespace platform {

// The device context of a locked surface: where the frame-drawing hook draws and copies from.
struct SurfaceDC {
  uint8_t* bits = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::RGB32;
};

class Surface {
 public:
  Surface(int width, int height, PixelFormat format);

  // False when the surface is lost, already locked, or a lock fault is set.
  bool Lock(SurfaceDC* out);
  void Unlock();
  bool IsLocked() const { return locked_; }
  bool IsLost() const;
  // Makes a lost surface usable again (black); false when the restore fault is set.
  bool Restore();

  int Width() const { return pixels_.Width(); }
  int Height() const { return pixels_.Height(); }
  PixelFormat Format() const { return pixels_.Format(); }
  // The pixels, for blits from the surface (never while it is locked).
  const PixelBuffer& Pixels() const { return pixels_; }
  void Fill(uint32_t value) { pixels_.FillAll(value); }

 private:
  PixelBuffer pixels_;
  bool locked_ = false;
  unsigned epoch_;
};

}  // namespace platform
