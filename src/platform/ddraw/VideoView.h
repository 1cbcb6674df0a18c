// A video view window as the presentation sees it: its primary surface and clipper. The Qt widget of
// the main window implements it; engine tests and the headless tools use MemoryVideoView.
//
// Every member may be called on the play thread while the UI thread paints or resizes the window: an
// implementation answers from copies that the UI thread keeps up to date (under a lock of its own, or
// atomics) and never touches a widget here. RequestRepaint only queues a repaint and returns.
#pragma once

#include "platform/ddraw/FrontBuffer.h"
#include "platform/ddraw/Geometry.h"
#include "platform/ddraw/PixelBuffer.h"

namespace platform {

class VideoView {
 public:
  virtual ~VideoView() = default;

  // The client area in screen coordinates (the part of the window the picture may cover).
  virtual RECT ClientRectOnScreen() const = 0;
  // The size of the screen the view is on.
  virtual SIZE ScreenSize() const = 0;
  // The pixel format of the primary surface (what the window paints from).
  virtual PixelFormat Format() const = 0;
  // The primary surface: the presentation publishes client-sized pictures into it.
  virtual FrontBuffer& Front() = 0;
  // Asks the UI thread to paint the newest picture of Front() soon; never waits for it.
  virtual void RequestRepaint() = 0;
};

}  // namespace platform
