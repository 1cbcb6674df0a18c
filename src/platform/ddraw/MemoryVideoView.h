// A video view without a window: geometry set by the test or the tool, pictures kept in its front
// buffer, repaint requests counted.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/ddraw/VideoView.h"

namespace platform {

class MemoryVideoView : public VideoView {
 public:
  // A 640 x 480 client area at (0, 0) of a 1920 x 1080 screen, RGB32.
  MemoryVideoView();
  MemoryVideoView(RECT client, SIZE screen, PixelFormat format = PixelFormat::RGB32);

  void SetClientRect(RECT client);
  void SetScreenSize(SIZE screen);

  RECT ClientRectOnScreen() const override;
  SIZE ScreenSize() const override;
  PixelFormat Format() const override { return format_; }
  FrontBuffer& Front() override { return front_; }
  void RequestRepaint() override { ++repaints_; }

  uint64_t RepaintRequests() const { return repaints_; }
  // A copy of the newest published picture (empty before the first), as a paint would show it.
  PixelBuffer Picture();

 private:
  mutable std::mutex lock_;
  RECT client_;
  SIZE screen_;
  PixelFormat format_;
  FrontBuffer front_;
  std::atomic<uint64_t> repaints_{0};
};

}  // namespace platform
