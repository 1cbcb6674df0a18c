/*
 * Cuts the shown frame out of the video surface and stores it as a JPEG. ScreenCaptureRect works
 * out where the frame lies from the display mode and the sizes of frame, box and surface.
 * SaveScreenCapture clips a rectangle to the surface it is given, encodes it in memory and then
 * writes the file, so a libjpeg failure creates no file.
 */
#include "engine/snapshot/ScreenCapture.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/ctrl/PZCtrl.h"
#include "engine/snapshot/JpegErrorJump.h"
#include "engine/video/FrameSize.h"
#include "platform/Trace.h"

namespace {

// (a - b) / 2 as the unsigned arithmetic of the surface offsets gives it.
int64_t UnsignedHalf(uint32_t a, uint32_t b) { return static_cast<uint32_t>(a - b) / 2; }

// ReadPixelRgb32 gives red in bits 16 to 23 with green and blue below it: 0x112233 becomes the
// bytes 11, 22, 33.
void RgbRow(const uint8_t* src, int width, platform::PixelFormat format, uint8_t* rgb) {
  const int step = platform::BytesPerPixel(format);
  for (int x = 0; x < width; ++x) {
    const uint32_t v = platform::ReadPixelRgb32(src + x * step, format);
    rgb[3 * x] = static_cast<uint8_t>(v >> 16);
    rgb[3 * x + 1] = static_cast<uint8_t>(v >> 8);
    rgb[3 * x + 2] = static_cast<uint8_t>(v);
  }
}

// The rectangle encoded into memory; empty when libjpeg fails.
std::vector<uint8_t> EncodeRect(const platform::SurfaceDC& dc, const platform::RECT& r) {
  jpeg_compress_struct c{};
  JpegErrorJump err{};
  c.err = err.Install();
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  std::vector<uint8_t> rgb;
  // libjpeg errors land here. rgb is declared above this point so that the jump skips no
  // destructor.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&c);
    std::free(out);
    return {};
  }
  jpeg_create_compress(&c);
  jpeg_mem_dest(&c, &out, &outSize);
  const bool packed32 = dc.format == platform::PixelFormat::RGB32;
  c.image_width = static_cast<JDIMENSION>(r.Width());
  c.image_height = static_cast<JDIMENSION>(r.Height());
  // RGB32 surfaces hold b, g, r, x: libjpeg-turbo reads those rows as they are.
  c.input_components = packed32 ? 4 : 3;
  c.in_color_space = packed32 ? JCS_EXT_BGRX : JCS_RGB;
  // The defaults are derived from in_color_space and include a quality, so this call comes after
  // the one and before the other.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, kCaptureJpegQuality, TRUE);
  jpeg_start_compress(&c, TRUE);
  const int bytesPerPixel = platform::BytesPerPixel(dc.format);
  if (!packed32) rgb.resize(static_cast<size_t>(r.Width()) * 3);
  while (c.next_scanline < c.image_height) {
    const uint8_t* src = dc.bits + static_cast<ptrdiff_t>(r.top + c.next_scanline) * dc.pitch +
                         static_cast<ptrdiff_t>(r.left) * bytesPerPixel;
    JSAMPROW row;
    if (packed32) {
      row = const_cast<JSAMPROW>(src);
    } else {
      RgbRow(src, r.Width(), dc.format, rgb.data());
      row = rgb.data();
    }
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // jpeg_finish_compress flushes the last bytes and settles out and outSize, so the copy cannot be
  // made earlier.
  std::vector<uint8_t> jpeg(out, out + outSize);
  std::free(out);
  return jpeg;
}

}  // namespace

platform::RECT ScreenCaptureRect(uint32_t displayMode, int width, int height, uint32_t boxWidth, uint32_t boxHeight,
                                 int surfaceWidth, int surfaceHeight) {
  int64_t cw = width, ch = height, sx = 0;
  const uint32_t w = static_cast<uint32_t>(width);
  if (displayMode == kDisplayFirst || displayMode == kDisplaySecond) {
    cw = width / 2;
    // For a box 800 wide and a frame of 704, the first mode starts at (800 - 704) / 2 = 48 and the
    // second at 352, whatever the box; both are 352 wide.
    sx = displayMode == kDisplayFirst ? UnsignedHalf(boxWidth, w) : width / 2;
  } else {
    if (IsWideFieldFrame(width, height)) {
      cw = kWideFieldWidth;
      ch = 2 * static_cast<int64_t>(height);
    }
    sx = UnsignedHalf(boxWidth, static_cast<uint32_t>(cw));
  }
  const int64_t sy = UnsignedHalf(boxHeight, static_cast<uint32_t>(height));
  // A wrapped offset is huge: box 600 and width 704 give 2147483596. Both edges are then cut to
  // the surface's limit, which leaves an empty rectangle. The sums are made in 64 bits, so adding
  // the width cannot overflow.
  auto clip = [](int64_t v, int64_t limit) { return static_cast<int32_t>(v < 0 ? 0 : v > limit ? limit : v); };
  platform::RECT r;
  r.left = clip(sx, surfaceWidth);
  r.top = clip(sy, surfaceHeight);
  r.right = clip(sx + cw, surfaceWidth);
  r.bottom = clip(sy + ch, surfaceHeight);
  return r;
}

bool SaveScreenCapture(const platform::SurfaceDC& dc, const platform::RECT& rect, const std::string& path) {
  const platform::RECT r = platform::Intersect(rect, {0, 0, dc.width, dc.height});
  if (!dc.bits || r.Width() <= 0 || r.Height() <= 0) {
    KRB_TRACE("PZCtrl::OnSnapShoting: nothing of the surface to capture for %s\n", path.c_str());
    return false;
  }
  const std::vector<uint8_t> jpeg = EncodeRect(dc, r);
  if (jpeg.empty()) {
    KRB_TRACE("PZCtrl::OnSnapShoting: the capture cannot be encoded for %s\n", path.c_str());
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    KRB_TRACE("PZCtrl::OnSnapShoting: cannot create the capture %s\n", path.c_str());
    return false;
  }
  const bool written = std::fwrite(jpeg.data(), 1, jpeg.size(), f) == jpeg.size();
  // fclose stands first so that it runs after a failed write too; it can also report buffered
  // bytes that never reached the file.
  if (std::fclose(f) != 0 || !written) {
    KRB_TRACE("PZCtrl::OnSnapShoting: cannot write the capture %s\n", path.c_str());
    std::remove(path.c_str());
    return false;
  }
  return true;
}
