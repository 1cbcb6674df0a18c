// A video context on an in-memory view with a recording notify window, as the picture-path tests and
// the fuzz target drive it, and the independent expectation of a presented picture: the ffmpeg CLI's
// area-averaging decode of the frame, placed by nearest neighbour as the blit places it.
#pragma once

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/ctrl/PZCtrl.h"
#include "engine/queue/Frame.h"
#include "engine/video/CVideoCtx.h"
#include "engine/video/Fitting.h"
#include "engine/video/FrameSize.h"
#include "engine/video/JpegSamples.h"
#include "platform/RecordingTarget.h"
#include "platform/ddraw/MemoryVideoView.h"

namespace videotest {

// A controller whose frame-drawing hook the test can watch.
struct HookedCtrl : PZCtrl {
  std::function<void(int, platform::SurfaceDC*, const _frame_t*, int, int, AVFrame*)> onDraw;
  std::atomic<int> draws{0};
  std::atomic<int> lastChannel{-1};
  bool readsPicture = false;
  bool DrawHookReadsPicture() const override { return readsPicture; }
  bool usesSurface = false;
  bool ownDrawing = false;  // the controller's own drawing (title, speed label, snapshots) runs too
  bool DrawHookUsesSurface(int channel) const override { return usesSurface || PZCtrl::DrawHookUsesSurface(channel); }
  void OnDrawFrame(int channel, platform::SurfaceDC* dc, const _frame_t* frame, uint32_t speedCode, int width,
                   int height, AVFrame* picture) override {
    ++draws;
    lastChannel = channel;
    if (ownDrawing) PZCtrl::OnDrawFrame(channel, dc, frame, speedCode, width, height, picture);
    if (onDraw) onDraw(channel, dc, frame, width, height, picture);
  }
};

struct Harness {
  platform::RecordingTarget window;
  HookedCtrl ctrl;
  platform::MemoryVideoView view;
  CVideoCtx ctx{&ctrl};
  std::vector<uint8_t> jpeg;

  explicit Harness(RECT client = {0, 0, 640, 480}, SIZE screen = {1920, 1080},
                   platform::PixelFormat format = platform::PixelFormat::RGB32)
      : view(client, screen, format) {
    ctrl.m_hNotifyWnd = &window;
  }
  bool Init() { return ctx.Init(&view); }

  uint32_t Show(const std::vector<uint8_t>& frame, uint32_t number = 1, uint32_t gps = kGpsNone) {
    jpeg = frame;
    _frame_t f;
    f.fdata = jpeg.data();
    f.fsize = static_cast<uint32_t>(jpeg.size());
    f.ftype = ft_mjpeg;
    f.frameNumber = number;
    f.gpsStatus = gps;
    f.time = 1709999128;  // 2024-03-09 15:45:28 UTC
    f.latitude = 35.5;
    f.longitude = -139.25;
    f.speed = 42.0;
    f.course = 270.0;
    return ctx.ShowFrame(&f);
  }
};

// The frame decoded and scaled by the ffmpeg CLI to width x height with area averaging, as bgr0 bytes.
inline std::vector<uint8_t> CliScaled(const std::string& jpegPath, int width, int height) {
  const std::string command = "ffmpeg -v error -i " + jpegPath + " -vf scale=" + std::to_string(width) + ":" +
                              std::to_string(height) + ":flags=area -pix_fmt bgr0 -f rawvideo -";
  const std::string out = jpegtest::RunCommand(command);
  return std::vector<uint8_t>(out.begin(), out.end());
}

// The picture the view should show: black, and inside the blit's destination the source rectangle of
// the scaled frame (which the surface holds at its origin; black beyond it), nearest neighbour, turned
// when mirror is set.
inline platform::PixelBuffer Expected(const std::vector<uint8_t>& scaled, int outWidth, int outHeight, const RECT& client,
                                      const BltRects& blt) {
  platform::PixelBuffer picture(client.Width(), client.Height(), platform::PixelFormat::RGB32);
  picture.FillAll(0);
  const RECT d = platform::Offset(blt.dest, -client.left, -client.top), s = blt.source;
  for (int y = std::max(0, d.top); y < std::min(picture.Height(), d.bottom); ++y)
    for (int x = std::max(0, d.left); x < std::min(picture.Width(), d.right); ++x) {
      const int stepX = static_cast<int>(static_cast<int64_t>(x - d.left) * s.Width() / d.Width());
      const int stepY = static_cast<int>(static_cast<int64_t>(y - d.top) * s.Height() / d.Height());
      const int sx = blt.mirror ? s.right - 1 - stepX : s.left + stepX;
      const int sy = blt.mirror ? s.bottom - 1 - stepY : s.top + stepY;
      if (sx < 0 || sy < 0 || sx >= outWidth || sy >= outHeight) continue;
      const uint8_t* p = &scaled[(static_cast<size_t>(sy) * outWidth + sx) * 4];
      picture.Fill({x, y, x + 1, y + 1}, uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
    }
  return picture;
}

struct Difference {
  int max = 0;
  double mean = 0;
};

inline Difference Compare(const platform::PixelBuffer& a, const platform::PixelBuffer& b, int skipRowsFrom = 1 << 30) {
  Difference d;
  if (a.Width() != b.Width() || a.Height() != b.Height()) return {1000, 1000};
  double sum = 0;
  int64_t n = 0;
  for (int y = 0; y < std::min(a.Height(), skipRowsFrom); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const uint32_t pa = a.Pixel(x, y), pb = b.Pixel(x, y);
      for (int k = 0; k < 3; ++k) {
        const int diff = std::abs(int((pa >> (8 * k)) & 0xFF) - int((pb >> (8 * k)) & 0xFF));
        d.max = std::max(d.max, diff);
        sum += diff;
        ++n;
      }
    }
  d.mean = n ? sum / n : 0;
  return d;
}

}  // namespace videotest
