/*
 * Stores pictures as rows of 32-bit or 16-bit pixels and fills, converts and scales them.
 * Conversions between formats go through RGB32 as the common form. StretchBlt works out the source
 * column of each visible destination column once, then handles row by row with the cheapest copy
 * that fits: repeating the row above, one block copy, a copy per pixel, or a conversion per pixel.
 * Rectangles are clipped to the destination, while single-pixel access is not checked.
 */
#include "platform/ddraw/PixelBuffer.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// Rows are padded to a multiple of this many bytes: three 16-bit pixels take 6 bytes and get a
// pitch of 8.
constexpr int kRowAlign = 4;

uint32_t ToRgb32(uint32_t v, PixelFormat from) {
  if (from == PixelFormat::RGB32) return v;
  const uint32_t r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
  // The top bits are repeated in the low ones so that full intensity stays full: 31 becomes 248 |
  // 7 = 255, not 248.
  return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

uint32_t FromRgb32(uint32_t v, PixelFormat to) {
  if (to == PixelFormat::RGB32) return v;
  const uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
  // Keeps the upper 5, 6 and 5 bits: 0xFF8040 gives 31, 32 and 8, packed as 0xFC08.
  return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
}

uint32_t Read(const uint8_t* p, PixelFormat f) {
  if (f == PixelFormat::RGB32) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    // Drops the top byte, which Write sets to 0xFF, so a value written as 0x123456 reads back the
    // same.
    return v & 0xFFFFFF;
  }
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

void Write(uint8_t* p, PixelFormat f, uint32_t v) {
  if (f == PixelFormat::RGB32) {
    v |= 0xFF000000u;
    std::memcpy(p, &v, 4);
  } else {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
  }
}


// One destination row from the source row's sampled columns, in the same format: a pixel is a 4- or
// 2-byte word, copied as one (a copy of a size known only at run time would be a call per pixel).
void CopyColumns(uint8_t* drow, const uint8_t* srow, const std::vector<int>& columns, int bpp) {
  if (bpp == 4) {
    for (const int c : columns) {
      std::memcpy(drow, srow + static_cast<size_t>(c) * 4, 4);
      drow += 4;
    }
  } else {
    for (const int c : columns) {
      std::memcpy(drow, srow + static_cast<size_t>(c) * 2, 2);
      drow += 2;
    }
  }
}

// The same where the formats differ or some columns lie outside the source picture.
void ConvertColumns(uint8_t* drow, PixelFormat df, const uint8_t* srow, PixelFormat sf, const std::vector<int>& columns,
                    const uint32_t* outside) {
  const int dbpp = BytesPerPixel(df), sbpp = BytesPerPixel(sf);
  for (const int c : columns) {
    if (c < 0) {
      // With no outside value the destination pixel stays as it was; drow still moves on below.
      if (outside) Write(drow, df, *outside);
    } else if (df == sf) {
      std::memcpy(drow, srow + static_cast<size_t>(c) * sbpp, static_cast<size_t>(dbpp));
    } else {
      Write(drow, df, FromRgb32(ToRgb32(Read(srow + static_cast<size_t>(c) * sbpp, sf), sf), df));
    }
    drow += dbpp;
  }
}

}  // namespace

void WritePixel(uint8_t* p, PixelFormat format, uint32_t value) { Write(p, format, value); }

uint32_t ReadPixelRgb32(const uint8_t* p, PixelFormat format) { return ToRgb32(Read(p, format), format); }

// A colorref has red in its lowest byte: 0x0000FF becomes 0xFF0000 in RGB32 and 0xF800 in 16 bits.
uint32_t PixelValueOf(uint32_t colorref, PixelFormat format) {
  const uint32_t r = colorref & 0xFF, g = (colorref >> 8) & 0xFF, b = (colorref >> 16) & 0xFF;
  return FromRgb32((r << 16) | (g << 8) | b, format);
}

void PixelBuffer::Resize(int width, int height, PixelFormat format) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // An unchanged shape keeps the old pixels and composition_; otherwise the buffer comes out
  // zeroed.
  if (width == width_ && height == height_ && format == format_) return;
  const int pitch = (width * BytesPerPixel(format) + kRowAlign - 1) / kRowAlign * kRowAlign;
  composition_ = 0;
  // Comes before the new measures are stored, so if the allocation throws they still have their
  // old values.
  bytes_.assign(static_cast<size_t>(pitch) * static_cast<size_t>(height), 0);
  width_ = width;
  height_ = height;
  pitch_ = pitch;
  format_ = format;
}

// Gives the value in the buffer's own format, not RGB32. x and y must lie inside the picture.
uint32_t PixelBuffer::Pixel(int x, int y) const {
  return Read(Row(y) + static_cast<size_t>(x) * BytesPerPixel(format_), format_);
}

void PixelBuffer::Fill(RECT r, uint32_t value) {
  r = Intersect(r, Bounds());
  if (r.Width() <= 0 || r.Height() <= 0) return;
  const int bpp = BytesPerPixel(format_);
  const size_t bytes = static_cast<size_t>(r.Width()) * bpp;
  uint8_t* first = Row(r.top) + static_cast<size_t>(r.left) * bpp;
  uint8_t* p = first;
  for (int x = r.left; x < r.right; ++x, p += bpp) Write(p, format_, value);
  // every further row is the first one's bytes
  for (int y = r.top + 1; y < r.bottom; ++y) std::memcpy(Row(y) + static_cast<size_t>(r.left) * bpp, first, bytes);
}

void FillOutside(PixelBuffer& dst, RECT r, uint32_t value) {
  const RECT all = dst.Bounds();
  r = Intersect(r, all);
  // Nothing of r lies in the picture, so the whole of it is outside.
  if (r.Width() == 0 || r.Height() == 0) {
    dst.Fill(all, value);
    return;
  }
  // The top and bottom bands span the full width and the side bands only the rows between, so no
  // pixel is filled twice. For {0, 60, 640, 420} in 640 x 480 the side bands are empty and Fill
  // skips them.
  dst.Fill({0, 0, all.right, r.top}, value);
  dst.Fill({0, r.bottom, all.right, all.bottom}, value);
  dst.Fill({0, r.top, r.left, r.bottom}, value);
  dst.Fill({r.right, r.top, all.right, r.bottom}, value);
}

// Scales by picking the nearest earlier source pixel, without blending. Mirror reverses both
// columns and rows, which is a half turn. The source rectangle may reach beyond its picture; there
// outside is painted, or the destination kept when it is null. dst and src must be different
// buffers, since rows are copied with memcpy.
void StretchBlt(PixelBuffer& dst, RECT d, const PixelBuffer& src, RECT s, bool mirror, const uint32_t* outside) {
  const int dw = d.Width(), dh = d.Height(), sw = s.Width(), sh = s.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const RECT visible = Intersect(d, dst.Bounds());
  if (visible.Width() == 0 || visible.Height() == 0) return;
  const PixelFormat df = dst.Format(), sf = src.Format();
  const int dbpp = BytesPerPixel(df), sbpp = BytesPerPixel(sf);

  // Source column of every visible destination column (-1 where it lies outside the source picture).
  std::vector<int> columns(static_cast<size_t>(visible.Width()));
  for (int x = visible.left; x < visible.right; ++x) {
    // Measured from d.left and not from the visible edge, so clipping does not shift the picture.
    // Two columns stretched to four give steps 0, 0, 1, 1, mirrored 1, 1, 0, 0. The product is
    // 64-bit because large sides could overflow an int.
    const int64_t step = static_cast<int64_t>(x - d.left) * sw / dw;
    const int64_t sx = mirror ? s.right - 1 - step : s.left + step;
    columns[static_cast<size_t>(x - visible.left)] = (sx >= 0 && sx < src.Width()) ? static_cast<int>(sx) : -1;
  }
  const bool straight = !mirror && sw == dw && df == sf;
  // Source columns only rise or only fall along the row, so if both ends lie inside the picture,
  // those between do too.
  const bool whole = columns.front() >= 0 && columns.back() >= 0;
  int64_t previous = -1;  // the source row of the destination row above, when that row was copied whole
  for (int y = visible.top; y < visible.bottom; ++y) {
    const int64_t step = static_cast<int64_t>(y - d.top) * sh / dh;
    const int64_t sy = mirror ? s.bottom - 1 - step : s.top + step;
    uint8_t* drow = dst.Row(y) + static_cast<size_t>(visible.left) * dbpp;
    if (sy < 0 || sy >= src.Height()) {
      if (outside) dst.Fill({visible.left, y, visible.right, y + 1}, *outside);
      previous = -1;
      continue;
    }
    // A picture stretched upwards repeats each source row: the row above already holds its pixels.
    if (sy == previous) {
      // Copies the finished destination pixels, so a format conversion is not repeated either.
      // previous is -1 on the first visible row, so there is a row above to read.
      std::memcpy(drow, drow - dst.Pitch(), columns.size() * dbpp);
      continue;
    }
    // A row with columns outside is not reused: where outside is null it still holds the
    // destination's own pixels, which differ from row to row.
    previous = whole ? sy : -1;
    const uint8_t* srow = src.Row(static_cast<int>(sy));
    // Same width, direction and format make the columns consecutive, so one block copy from the
    // first one covers the row.
    if (straight && whole) {
      std::memcpy(drow, srow + static_cast<size_t>(columns.front()) * sbpp, columns.size() * dbpp);
      continue;
    }
    if (df == sf && whole)
      CopyColumns(drow, srow, columns, dbpp);
    else
      ConvertColumns(drow, df, srow, sf, columns, outside);
  }
}

}  // namespace platform
