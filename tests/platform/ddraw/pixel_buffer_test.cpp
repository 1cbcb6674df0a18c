/*
 * Checks the pixel buffer's memory layout, its fills and the stretching blit, which scales, turns
 * by 180 degrees, converts formats and clips. Small hand-checked cases come first and pin single
 * rules. The last test then compares whole buffers with a plain reference blit, using patterned
 * pictures so that a wrong row, column or byte shows up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/Color.h"
#include "platform/ddraw/PixelBuffer.h"

using platform::PixelBuffer;
using platform::PixelFormat;
using platform::RECT;

namespace {

// Each pixel's value tells where it came from: x in the low byte, y in the next.
PixelBuffer Numbered(int width, int height) {
  PixelBuffer b(width, height, PixelFormat::RGB32);
  // Pixel (3, 1) holds 0x103. The scheme needs coordinates below 256, or x would run into the bits
  // of y.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.Fill({x, y, x + 1, y + 1}, static_cast<uint32_t>(y << 8 | x));
  return b;
}

}  // namespace

TEST(PixelBufferTest, RowsAreAlignedAndFormatsHaveTheirSizes) {
  PixelBuffer b(3, 2, PixelFormat::RGB565);
  // Three 16-bit pixels take 6 bytes, and the row is padded to 8.
  EXPECT_EQ(b.Pitch(), 8);
  EXPECT_EQ(platform::BitsPerPixel(PixelFormat::RGB565), 16);
  EXPECT_EQ(platform::BitsPerPixel(PixelFormat::RGB32), 32);
  b.FillAll(platform::PixelValueOf(platform::RGB(255, 0, 0), PixelFormat::RGB565));
  // Bytes 4 and 5 are the third pixel of the row. Pure red is 0xF800, stored as 0x00, 0xF8.
  EXPECT_EQ(b.Row(1)[4], 0x00);
  EXPECT_EQ(b.Row(1)[5], 0xF8) << "red in the top bits, low byte first";
  PixelBuffer c(1, 1, PixelFormat::RGB32);
  c.FillAll(platform::PixelValueOf(platform::RGB(1, 2, 3), PixelFormat::RGB32));
  EXPECT_EQ(c.Row(0)[0], 3);
  EXPECT_EQ(c.Row(0)[1], 2);
  EXPECT_EQ(c.Row(0)[2], 1) << "bytes b, g, r, x";
}

TEST(PixelBufferTest, StretchBltCopiesStretchesAndTurns) {
  const PixelBuffer src = Numbered(4, 2);
  PixelBuffer same(4, 2, PixelFormat::RGB32);
  platform::StretchBlt(same, {0, 0, 4, 2}, src, {0, 0, 4, 2}, false);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(same.Pixel(x, y), src.Pixel(x, y));

  PixelBuffer doubled(8, 4, PixelFormat::RGB32);
  platform::StretchBlt(doubled, {0, 0, 8, 4}, src, {0, 0, 4, 2}, false);
  // A destination pixel maps back by integer division: column 7 * 4 / 8 = 3 and row 3 * 2 / 4 = 1.
  // In the same way (2, 1) comes from (1, 0).
  EXPECT_EQ(doubled.Pixel(7, 3), src.Pixel(3, 1));
  EXPECT_EQ(doubled.Pixel(2, 1), src.Pixel(1, 0));

  PixelBuffer turned(4, 2, PixelFormat::RGB32);
  platform::StretchBlt(turned, {0, 0, 4, 2}, src, {0, 0, 4, 2}, true);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(turned.Pixel(x, y), src.Pixel(3 - x, 1 - y)) << "both axes";

  PixelBuffer part(2, 1, PixelFormat::RGB32);
  platform::StretchBlt(part, {0, 0, 2, 1}, src, {2, 1, 4, 2}, false);
  EXPECT_EQ(part.Pixel(0, 0), src.Pixel(2, 1));
}

TEST(PixelBufferTest, StretchBltStaysInsideBothBuffers) {
  const PixelBuffer src = Numbered(4, 4);
  PixelBuffer dst(4, 4, PixelFormat::RGB32);
  dst.FillAll(0x777777);
  // Destination half outside, source reaching past the surface: nothing is read or written outside.
  const uint32_t black = 0;
  // Only columns and rows 2 and 3 of the destination rectangle exist. Clipping must not shift or
  // rescale the picture, so (3, 3) still comes from source (3, 3), and (1, 1), outside the
  // rectangle, keeps its old value.
  platform::StretchBlt(dst, {2, 2, 6, 6}, src, {2, 2, 6, 6}, false, &black);
  EXPECT_EQ(dst.Pixel(2, 2), src.Pixel(2, 2));
  EXPECT_EQ(dst.Pixel(3, 3), src.Pixel(3, 3));
  EXPECT_EQ(dst.Pixel(1, 1), 0x777777u);
  dst.FillAll(0x777777);
  // The scale is 1 and the source starts at -4, so the visible destination pixels 0 to 3 map to
  // source -4 to -1. None of them has a source pixel, and the whole buffer turns black.
  platform::StretchBlt(dst, {0, 0, 12, 12}, src, {-4, -4, 8, 8}, false, &black);
  EXPECT_EQ(dst.Pixel(3, 3), 0u) << "no source pixel: the outside value";
  EXPECT_EQ(dst.Pixel(3, 0), 0u);
  platform::StretchBlt(dst, {0, 0, 0, 4}, src, {0, 0, 4, 4}, false);  // empty: nothing happens
}

TEST(PixelBufferTest, FormatsConvertInBlits) {
  PixelBuffer src(1, 1, PixelFormat::RGB32);
  src.FillAll(platform::PixelValueOf(platform::RGB(255, 128, 0), PixelFormat::RGB32));
  PixelBuffer dst(1, 1, PixelFormat::RGB565);
  platform::StretchBlt(dst, {0, 0, 1, 1}, src, {0, 0, 1, 1}, false);
  // Red 255 >> 3 is 31 and green 128 >> 2 is 32, because green has six bits and red five.
  EXPECT_EQ(dst.Pixel(0, 0), (31u << 11) | (32u << 5));
}

TEST(PixelBufferTest, FillOutsideLeavesTheRectangle) {
  PixelBuffer b(5, 5, PixelFormat::RGB32);
  b.FillAll(1);
  // Right and bottom are exclusive: columns 1 to 3 and rows 1 to 2 are kept, so (3, 2) stays 1
  // while (4, 2) becomes 9.
  platform::FillOutside(b, {1, 1, 4, 3}, 9);
  EXPECT_EQ(b.Pixel(0, 0), 9u);
  EXPECT_EQ(b.Pixel(4, 4), 9u);
  EXPECT_EQ(b.Pixel(4, 2), 9u);
  EXPECT_EQ(b.Pixel(1, 1), 1u);
  EXPECT_EQ(b.Pixel(3, 2), 1u);
  platform::FillOutside(b, {10, 10, 20, 20}, 5);
  EXPECT_EQ(b.Pixel(2, 2), 5u) << "a rectangle outside the buffer: everything is outside";
}

namespace {

// The blit as its contract reads, pixel by pixel: the picture the quicker row and column copies must
// give byte for byte.
PixelBuffer BlitPixelByPixel(PixelBuffer dst, RECT d, const PixelBuffer& src, RECT s, bool mirror, const uint32_t* outside) {
  for (int y = std::max(d.top, 0); y < std::min(d.bottom, dst.Height()); ++y)
    for (int x = std::max(d.left, 0); x < std::min(d.right, dst.Width()); ++x) {
      // The step is measured from the unclipped corner of d, so clipping does not move the
      // picture. Division rounds down: with 19 rows stretched to 48, row 47 gives 47 * 19 / 48 =
      // 18, the last source row.
      const int64_t stepX = int64_t{x - d.left} * s.Width() / d.Width(), stepY = int64_t{y - d.top} * s.Height() / d.Height();
      const int64_t sx = mirror ? s.right - 1 - stepX : s.left + stepX;
      const int64_t sy = mirror ? s.bottom - 1 - stepY : s.top + stepY;
      // With no outside value given, a pixel that has no source is left as it was.
      if (sx < 0 || sy < 0 || sx >= src.Width() || sy >= src.Height()) {
        if (outside) dst.Fill({x, y, x + 1, y + 1}, *outside);
        continue;
      }
      const uint32_t rgb = platform::ReadPixelRgb32(
          src.Row(static_cast<int>(sy)) + sx * platform::BytesPerPixel(src.Format()), src.Format());
      uint8_t* p = dst.Row(y) + static_cast<size_t>(x) * platform::BytesPerPixel(dst.Format());
      // Pixels of equal format are copied raw, so the fourth byte of RGB32 is carried over as
      // well. Patterned fills that byte too, and the final comparison covers it.
      if (src.Format() == dst.Format())
        std::memcpy(p, src.Row(static_cast<int>(sy)) + sx * platform::BytesPerPixel(src.Format()),
                    static_cast<size_t>(platform::BytesPerPixel(dst.Format())));
      else
        platform::WritePixel(p, dst.Format(), platform::PixelValueOf(platform::RGB(rgb >> 16, rgb >> 8 & 0xFF, rgb & 0xFF), dst.Format()));
    }
  return dst;
}

PixelBuffer Patterned(int width, int height, PixelFormat format) {
  PixelBuffer b(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = b.Row(y) + static_cast<size_t>(x) * platform::BytesPerPixel(format);
      // The term i * 101 makes the bytes within one pixel differ, so swapped colour bytes are
      // noticed. Values wrap at 256.
      for (int i = 0; i < platform::BytesPerPixel(format); ++i) p[i] = static_cast<uint8_t>(x * 31 + y * 7 + i * 101);
    }
  return b;
}

}  // namespace

TEST(PixelBufferTest, StretchedTurnedAndConvertedBlitsEqualThePixelByPixelBlit) {
  struct Case {
    const char* what;
    RECT d, s;
    bool mirror;
    PixelFormat from, to;
  };
  // Sources are 50x40 and destinations 64x48. In the last case destination column 32 maps to 30 +
  // 32 * 40 / 64 = 50, one past the source, so the columns from there on get the outside value.
  const Case cases[] = {
      {"rows repeated (a field picture stretched up)", {0, 0, 64, 48}, {0, 0, 64, 19}, false, PixelFormat::RGB32, PixelFormat::RGB32},
      {"columns and rows stretched", {0, 0, 64, 48}, {3, 2, 40, 30}, false, PixelFormat::RGB32, PixelFormat::RGB32},
      {"shrunk", {5, 4, 37, 29}, {0, 0, 50, 40}, false, PixelFormat::RGB32, PixelFormat::RGB32},
      {"turned and stretched", {0, 0, 64, 48}, {0, 0, 50, 19}, true, PixelFormat::RGB32, PixelFormat::RGB32},
      {"straight, in part outside the picture", {-3, -2, 60, 40}, {-3, 10, 60, 52}, false, PixelFormat::RGB32, PixelFormat::RGB32},
      {"16-bit stretched", {0, 0, 64, 48}, {0, 0, 33, 17}, false, PixelFormat::RGB565, PixelFormat::RGB565},
      {"16-bit turned", {2, 2, 62, 46}, {0, 0, 50, 40}, true, PixelFormat::RGB565, PixelFormat::RGB565},
      {"32 to 16 bits stretched", {0, 0, 64, 48}, {0, 0, 40, 20}, false, PixelFormat::RGB32, PixelFormat::RGB565},
      {"16 to 32 bits, columns outside", {0, 0, 64, 48}, {30, 0, 70, 24}, false, PixelFormat::RGB565, PixelFormat::RGB32},
  };
  const uint32_t outside = 0x123456;
  for (const Case& c : cases) {
    const PixelBuffer src = Patterned(50, 40, c.from);
    PixelBuffer dst = Patterned(64, 48, c.to);
    // The reference must be made before StretchBlt changes dst, since both blits have to start
    // from the same destination pixels.
    const PixelBuffer expected = BlitPixelByPixel(dst, c.d, src, c.s, c.mirror, &outside);
    platform::StretchBlt(dst, c.d, src, c.s, c.mirror, &outside);
    // The comparison below reads both buffers with the pitch of dst, so unequal pitches have to
    // stop the test here.
    ASSERT_EQ(dst.Pitch(), expected.Pitch());
    EXPECT_EQ(std::memcmp(dst.Data(), expected.Data(), static_cast<size_t>(dst.Pitch()) * dst.Height()), 0) << c.what;
  }
}
