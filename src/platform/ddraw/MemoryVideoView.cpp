/*
 * Stands in for a window with stored geometry and a front buffer of its own. The lock covers the
 * client rectangle and screen size, which may change while another thread reads them; pictures
 * rely on the front buffer's own lock.
 */
#include "platform/ddraw/MemoryVideoView.h"

namespace platform {

namespace {
constexpr RECT kDefaultClient{0, 0, 640, 480};
constexpr SIZE kDefaultScreen{1920, 1080};
}  // namespace

MemoryVideoView::MemoryVideoView() : MemoryVideoView(kDefaultClient, kDefaultScreen) {}

MemoryVideoView::MemoryVideoView(RECT client, SIZE screen, PixelFormat format)
    : client_(client), screen_(screen), format_(format) {}

void MemoryVideoView::SetClientRect(RECT client) {
  std::lock_guard<std::mutex> guard(lock_);
  client_ = client;
}

void MemoryVideoView::SetScreenSize(SIZE screen) {
  std::lock_guard<std::mutex> guard(lock_);
  screen_ = screen;
}

RECT MemoryVideoView::ClientRectOnScreen() const {
  std::lock_guard<std::mutex> guard(lock_);
  return client_;
}

SIZE MemoryVideoView::ScreenSize() const {
  std::lock_guard<std::mutex> guard(lock_);
  return screen_;
}

// Takes the reader side of the front buffer, so it must not run alongside another Acquire: that
// could hand the buffer to the writer during the copy.
PixelBuffer MemoryVideoView::Picture() {
  const PixelBuffer* newest = front_.Acquire();
  return newest ? *newest : PixelBuffer();
}

}  // namespace platform
