// Pixels in memory in one of the two formats of the presentation: RGB32 (bytes b, g, r, x, as the
// scaler's BGRA output and a Qt RGB32 image have them) and RGB565 (little-endian, red in the top bits).
// Rows are top-down, pitch bytes apart (a multiple of 4).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ddraw/Geometry.h"

namespace platform {

enum class PixelFormat { RGB32, RGB565 };

constexpr int BytesPerPixel(PixelFormat f) { return f == PixelFormat::RGB32 ? 4 : 2; }
constexpr int BitsPerPixel(PixelFormat f) { return 8 * BytesPerPixel(f); }

// A COLORREF (red in the lowest byte) as one pixel value of the format.
uint32_t PixelValueOf(uint32_t colorref, PixelFormat format);
// One pixel of the format at p, for drawing into memory that is not a PixelBuffer (a locked surface).
void WritePixel(uint8_t* p, PixelFormat format, uint32_t value);
// The pixel at p as 0x00RRGGBB.
uint32_t ReadPixelRgb32(const uint8_t* p, PixelFormat format);

class PixelBuffer {
 public:
  PixelBuffer() = default;
  PixelBuffer(int width, int height, PixelFormat format) { Resize(width, height, format); }

  // Throws std::bad_alloc when the memory cannot be had; the content is kept only when nothing changed.
  void Resize(int width, int height, PixelFormat format);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Pitch() const { return pitch_; }
  PixelFormat Format() const { return format_; }
  RECT Bounds() const { return {0, 0, width_, height_}; }
  uint8_t* Row(int y) { return bytes_.data() + static_cast<size_t>(y) * pitch_; }
  const uint8_t* Row(int y) const { return bytes_.data() + static_cast<size_t>(y) * pitch_; }
  uint8_t* Data() { return bytes_.data(); }
  const uint8_t* Data() const { return bytes_.data(); }

  // What its writer last composed in it, for a writer that leaves the parts it knows unchanged as they
  // are: 0 when nothing is known (a new buffer, or one resized).
  uint64_t Composition() const { return composition_; }
  void SetComposition(uint64_t tag) { composition_ = tag; }

  uint32_t Pixel(int x, int y) const;
  void Fill(RECT r, uint32_t value);  // clipped to the buffer
  void FillAll(uint32_t value) { Fill(Bounds(), value); }

 private:
  int width_ = 0;
  int height_ = 0;
  int pitch_ = 0;
  PixelFormat format_ = PixelFormat::RGB32;
  uint64_t composition_ = 0;
  std::vector<uint8_t> bytes_;
};

// Copies rectangle s of src into rectangle d of dst, stretched by nearest neighbour and, with mirror,
// turned by 180 degrees (both axes mirrored). Only the part of d inside dst is written; a pixel of d whose
// source lies outside src gets outside when it is given and is left as it was otherwise. Converts between
// the two formats.
void StretchBlt(PixelBuffer& dst, RECT d, const PixelBuffer& src, RECT s, bool mirror,
                const uint32_t* outside = nullptr);

// Fills dst outside rectangle r.
void FillOutside(PixelBuffer& dst, RECT r, uint32_t value);

}  // namespace platform
