// A media controller with one video context on an in-memory view, as the snapshot tests drive it: the
// controller's own frame-drawing hook runs, and the test may look at the surface right after it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ctrl/PZCtrl.h"
#include "engine/queue/Frame.h"
#include "engine/video/CVideoCtx.h"
#include "platform/RecordingTarget.h"
#include "platform/ddraw/MemoryVideoView.h"

namespace snaptest {

struct InspectedCtrl : PZCtrl {
  std::function<void(platform::SurfaceDC*)> afterDraw;
  bool lastFixHeld = false;
  // a test that looks at the surface after the hook sees the picture on it
  bool DrawHookUsesSurface(int channel) const override { return afterDraw || PZCtrl::DrawHookUsesSurface(channel); }
  void OnDrawFrame(int channel, platform::SurfaceDC* dc, const _frame_t* frame, uint32_t speedCode, int width,
                   int height, AVFrame* picture) override {
    PZCtrl::OnDrawFrame(channel, dc, frame, speedCode, width, height, picture);
    lastFixHeld = frame && frame->fixHeld;
    if (afterDraw) afterDraw(dc);
  }
};

// Frame times of the tests: each test its own second, so that the process-wide same-second counter
// starts afresh for it.
constexpr uint64_t kSomeSecond = 1709999128;  // 2024-03-09 15:45:28 UTC

struct SnapshotRig {
  platform::RecordingTarget window;
  InspectedCtrl ctrl;
  platform::MemoryVideoView view;
  CVideoCtx ctx{&ctrl};
  std::vector<uint8_t> jpeg;

  explicit SnapshotRig(platform::RECT client = {0, 0, 640, 480}, platform::SIZE screen = {1920, 1080})
      : view(client, screen) {
    ctrl.m_hNotifyWnd = &window;
    ctrl.m_pVideoCtx[0] = &ctx;
    ctx.Init(&view);
  }
  ~SnapshotRig() { ctrl.m_pVideoCtx[0] = nullptr; }  // the test owns the context

  _frame_t Frame(uint32_t gpsStatus, uint64_t time, uint32_t number = 1) {
    _frame_t f;
    f.fdata = jpeg.data();
    f.fsize = static_cast<uint32_t>(jpeg.size());
    f.ftype = ft_mjpeg;
    f.frameNumber = number;
    f.time = time;
    f.gpsStatus = gpsStatus;
    f.latitude = -33.5;
    f.longitude = -70.25;
    f.speed = 61.5;
    f.course = 90;
    return f;
  }
  uint32_t Show(const std::vector<uint8_t>& frame, uint32_t gpsStatus, uint64_t time, uint32_t number = 1) {
    jpeg = frame;
    const _frame_t f = Frame(gpsStatus, time, number);
    return ctx.ShowFrame(&f);
  }
  uint32_t Show(const _frame_t& f) { return ctx.ShowFrame(&f); }
};

}  // namespace snaptest
