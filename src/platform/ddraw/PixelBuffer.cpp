#include "platform/ddraw/PixelBuffer.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr int kRowAlign = 4;

uint32_t ToRgb32(uint32_t v, PixelFormat from) {
  if (from == PixelFormat::RGB32) return v;
  const uint32_t r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
  return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

uint32_t FromRgb32(uint32_t v, PixelFormat to) {
  if (to == PixelFormat::RGB32) return v;
  const uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
  return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
}

uint32_t Read(const uint8_t* p, PixelFormat f) {
  if (f == PixelFormat::RGB32) {
    uint32_t v;
    std::memcpy(&v, p, 4);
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

}  // namespace

void WritePixel(uint8_t* p, PixelFormat format, uint32_t value) { Write(p, format, value); }

uint32_t ReadPixelRgb32(const uint8_t* p, PixelFormat format) { return ToRgb32(Read(p, format), format); }

uint32_t PixelValueOf(uint32_t colorref, PixelFormat format) {
  const uint32_t r = colorref & 0xFF, g = (colorref >> 8) & 0xFF, b = (colorref >> 16) & 0xFF;
  return FromRgb32((r << 16) | (g << 8) | b, format);
}

void PixelBuffer::Resize(int width, int height, PixelFormat format) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_ && format == format_) return;
  const int pitch = (width * BytesPerPixel(format) + kRowAlign - 1) / kRowAlign * kRowAlign;
  bytes_.assign(static_cast<size_t>(pitch) * static_cast<size_t>(height), 0);
  width_ = width;
  height_ = height;
  pitch_ = pitch;
  format_ = format;
}

uint32_t PixelBuffer::Pixel(int x, int y) const {
  return Read(Row(y) + static_cast<size_t>(x) * BytesPerPixel(format_), format_);
}

void PixelBuffer::Fill(RECT r, uint32_t value) {
  r = Intersect(r, Bounds());
  const int bpp = BytesPerPixel(format_);
  for (int y = r.top; y < r.bottom; ++y) {
    uint8_t* p = Row(y) + static_cast<size_t>(r.left) * bpp;
    for (int x = r.left; x < r.right; ++x, p += bpp) Write(p, format_, value);
  }
}

void FillOutside(PixelBuffer& dst, RECT r, uint32_t value) {
  const RECT all = dst.Bounds();
  r = Intersect(r, all);
  if (r.Width() == 0 || r.Height() == 0) {
    dst.Fill(all, value);
    return;
  }
  dst.Fill({0, 0, all.right, r.top}, value);
  dst.Fill({0, r.bottom, all.right, all.bottom}, value);
  dst.Fill({0, r.top, r.left, r.bottom}, value);
  dst.Fill({r.right, r.top, all.right, r.bottom}, value);
}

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
    const int64_t step = static_cast<int64_t>(x - d.left) * sw / dw;
    const int64_t sx = mirror ? s.right - 1 - step : s.left + step;
    columns[static_cast<size_t>(x - visible.left)] = (sx >= 0 && sx < src.Width()) ? static_cast<int>(sx) : -1;
  }
  const bool straight = !mirror && sw == dw && df == sf;
  for (int y = visible.top; y < visible.bottom; ++y) {
    const int64_t step = static_cast<int64_t>(y - d.top) * sh / dh;
    const int64_t sy = mirror ? s.bottom - 1 - step : s.top + step;
    uint8_t* drow = dst.Row(y) + static_cast<size_t>(visible.left) * dbpp;
    if (sy < 0 || sy >= src.Height()) {
      if (outside) dst.Fill({visible.left, y, visible.right, y + 1}, *outside);
      continue;
    }
    const uint8_t* srow = src.Row(static_cast<int>(sy));
    if (straight && columns.front() >= 0 && columns.back() >= 0) {
      std::memcpy(drow, srow + static_cast<size_t>(columns.front()) * sbpp, columns.size() * dbpp);
      continue;
    }
    for (size_t i = 0; i < columns.size(); ++i, drow += dbpp) {
      if (columns[i] < 0) {
        if (outside) Write(drow, df, *outside);
        continue;
      }
      const uint8_t* sp = srow + static_cast<size_t>(columns[i]) * sbpp;
      if (df == sf)
        std::memcpy(drow, sp, static_cast<size_t>(dbpp));
      else
        Write(drow, df, FromRgb32(ToRgb32(Read(sp, sf), sf), df));
    }
  }
}

}  // namespace platform
