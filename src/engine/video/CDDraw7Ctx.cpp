/*
 * Brings video pictures into a window in two ways. BltToWindow stretches a surface into the
 * window's back buffer, while DirectTarget hands the caller a place in that buffer to write the
 * picture itself, which PresentDirect then publishes. When DirectTarget gives null, the frame has
 * to go through BltToWindow, which also notices a changed code, mode or full-screen ratio and
 * clears the window. Composition tags on the buffers tell PresentDirect whether the black around
 * the picture must be painted again.
 */
#include "engine/video/CDDraw7Ctx.h"

#include <atomic>
#include <new>

#include "engine/video/CDDS7Ctx.h"
#include "platform/Trace.h"

namespace {

constexpr uint32_t kBlack = 0;

// Composition tags of straight presentations, unique in the process: a buffer composed by one context
// is never taken for another's.
uint64_t NextDirectTag() {
  // The first tag handed out is 1, so 0 stays free for a buffer that holds no direct composition.
  static std::atomic<uint64_t> last{0};
  return ++last;
}

void TraceSurfaceResult(platform::DDResult result) {
  using platform::DDResult;
  switch (result) {
    case DDResult::Ok:
      KRB_TRACE("DirectDraw: create surface ok\n");
      break;
    case DDResult::OutOfMemory:
      KRB_TRACE("DirectDraw: not enough system memory\n");
      break;
    case DDResult::InvalidParams:
      KRB_TRACE("DirectDraw: invalid parameters\n");
      break;
    case DDResult::IncompatiblePrimary:
      KRB_TRACE("DirectDraw: incompatible primary surface\n");
      break;
    case DDResult::InvalidCaps:
      KRB_TRACE("DirectDraw: invalid caps\n");
      break;
    case DDResult::InvalidObject:
      KRB_TRACE("DirectDraw: invalid object\n");
      break;
    case DDResult::NoFlipHw:
      KRB_TRACE("DirectDraw: hardware can't do flip\n");
      break;
    case DDResult::NoOverlayHw:
      KRB_TRACE("DirectDraw: hardware can't do overlay\n");
      break;
    case DDResult::OutOfVideoMemory:
      KRB_TRACE("DirectDraw: not enough video memory\n");
      break;
    case DDResult::NoDirectDrawHw:
      KRB_TRACE("DirectDraw: no directdraw hardware\n");
      break;
    case DDResult::PrimarySurfaceAlreadyExists:
      KRB_TRACE("DirectDraw: primary surface already exists\n");
      break;
    case DDResult::NoEmulation:
      KRB_TRACE("DirectDraw: can't emulate\n");
      break;
    case DDResult::UnsupportedMode:
      KRB_TRACE("DirectDraw: unsupported mode\n");
      break;
    default:
      KRB_TRACE("DirectDraw: create surface failed with 0x%08x\n", static_cast<unsigned>(result));
      break;
  }
}

}  // namespace

bool CDDraw7Ctx::Create(platform::VideoView* window, int device) {
  Release();
  m_hWnd = window;
  m_rcWnd = {};
  if (m_lpDD7.Create(window, device) == platform::DDResult::Ok) {
    platform::DDResult result = platform::DDResult::Ok;
    std::shared_ptr<platform::Surface> none;
    // The context counts as created only when the primary surface can be made too; no pointer to
    // that surface is kept here.
    result = m_lpDD7.CreateSurface(0, 0, nullptr, platform::SurfaceCaps::Primary, &none);
    TraceSurfaceResult(result);
    if (result == platform::DDResult::Ok) {
      m_bPrimary = true;
      return true;
    }
  }
  // With m_hWnd null again, ClearWindow, BltToWindow and DirectTarget return at once.
  Release();
  m_hWnd = nullptr;
  return false;
}

void CDDraw7Ctx::Release() {
  m_lpDD7.Release();
  m_bPrimary = false;
}

std::shared_ptr<platform::Surface> CDDraw7Ctx::CreateSurface(int width, int height, const platform::PixelFormat* format,
                                                             platform::SurfaceCaps caps) {
  std::shared_ptr<platform::Surface> surface;
  const platform::DDResult result = m_lpDD7.CreateSurface(width, height, format, caps, &surface);
  TraceSurfaceResult(result);
  return surface;
}

bool CDDraw7Ctx::RestoreAllSurfaces() { return m_lpDD7.RestoreAllSurfaces() == platform::DDResult::Ok; }

void CDDraw7Ctx::ClearWindow() {
  if (!m_hWnd) return;
  Present(nullptr, {}, {}, false);
}

// m_hWnd is used untested, so callers check it first. A null surface paints the whole window
// black.
void CDDraw7Ctx::Present(const platform::Surface* surface, const RECT& dest, const RECT& source, bool mirror) {
  const RECT client = m_hWnd->ClientRectOnScreen();
  try {
    platform::PixelBuffer& picture = m_hWnd->Front().Back(client.Width(), client.Height(), m_hWnd->Format());
    // dest is in screen coordinates, while the buffer begins at the client area's corner: a left
    // edge of 300 in a window at 200 becomes 100.
    const RECT local = platform::Offset(dest, -client.left, -client.top);
    // The direct tag goes before the pixels change; otherwise PresentDirect would take the borders
    // of this buffer for black ones.
    picture.SetComposition(0);
    if (surface) {
      platform::FillOutside(picture, local, kBlack);
      platform::StretchBlt(picture, local, surface->Pixels(), source, mirror, &kBlack);
    } else {
      picture.FillAll(kBlack);
    }
  } catch (const std::bad_alloc&) {
    // Returning here skips Publish, so this frame is dropped.
    KRB_TRACE("CDDraw7Ctx: no memory for a %dx%d picture\n", client.Width(), client.Height());
    return;
  }
  m_hWnd->Front().Publish();
  m_hWnd->RequestRepaint();
}

void CDDraw7Ctx::BltToWindow(CDDS7Ctx& surface, uint8_t ratio, RECT* source, uint8_t code, uint32_t mode) {
  if (!m_hWnd || !surface.Exists()) return;
  const RECT client = m_hWnd->ClientRectOnScreen();
  const SIZE screen = m_hWnd->ScreenSize();
  m_rcWnd = client;
  // Each change of code or mode publishes a black picture before the frame itself is drawn.
  if (code != m_nLastCode) {
    m_nLastCode = code;
    ClearWindow();
  }
  if (static_cast<int32_t>(mode) != m_nLastMode) {
    m_nLastMode = static_cast<int32_t>(mode);
    ClearWindow();
  }
  const BltRects blt = ComputeBltRects(client, *source, screen, code, mode, ratio, m_bRotate);
  // The ratio is compared only in full screen; in a smaller window a change leaves m_bLastRatio as
  // it was.
  if (IsFullScreen(client, screen) && ratio != m_bLastRatio) {
    m_bLastRatio = ratio;
    ClearWindow();
  }
  *source = blt.source;
  // The caller's source rectangle has been updated by now, even when the frame is not drawn.
  if (surface.IsLost() || surface.Surface()->IsLocked()) return;
  Present(surface.Surface(), blt.dest, blt.source, blt.mirror);
}

// Returns where the caller may write outWidth x outHeight pixels, with *pitch bytes from row to
// row, or null. The buffer is remembered for PresentDirect until the next call.
uint8_t* CDDraw7Ctx::DirectTarget(const platform::Surface& surface, uint8_t ratio, const RECT& picture, uint8_t code,
                                  uint32_t mode, int outWidth, int outHeight, int* pitch) {
  m_pDirectBuffer = nullptr;
  if (!m_hWnd || outWidth <= 0 || outHeight <= 0) return nullptr;
  const RECT client = m_hWnd->ClientRectOnScreen();
  const SIZE screen = m_hWnd->ScreenSize();
  // BltToWindow clears the window first when one of these changed: that frame goes its way
  if (code != m_nLastCode || static_cast<int32_t>(mode) != m_nLastMode) return nullptr;
  if (IsFullScreen(client, screen) && ratio != m_bLastRatio) return nullptr;
  const BltRects blt = ComputeBltRects(client, picture, screen, code, mode, ratio, m_bRotate);
  const RECT local = platform::Offset(blt.dest, -client.left, -client.top);
  const RECT inside = {0, 0, client.Width(), client.Height()};
  // Direct writing can neither stretch, mirror nor clip: a source of 704 x 576 must land on
  // exactly 704 x 576 pixels, wholly inside the window and in the window's pixel format.
  if (blt.mirror || blt.source.left != 0 || blt.source.top != 0 || blt.source.Width() != local.Width() ||
      blt.source.Height() != local.Height() || platform::Intersect(local, inside) != local ||
      blt.source.right > surface.Width() || blt.source.bottom > surface.Height() ||
      surface.Format() != m_hWnd->Format() || outWidth > local.Width() || outHeight > local.Height())
    return nullptr;
  const DirectGeometry geometry{local, outWidth, outHeight};
  // A changed geometry takes a new tag, because buffers painted for the old one have their black
  // elsewhere. A tag of 0 means that none was taken yet.
  if (!(geometry == m_direct) || m_nDirectTag == 0) {
    m_direct = geometry;
    m_nDirectTag = NextDirectTag();
  }
  try {
    m_pDirectBuffer = &m_hWnd->Front().Back(client.Width(), client.Height(), m_hWnd->Format());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  *pitch = m_pDirectBuffer->Pitch();
  return m_pDirectBuffer->Row(local.top) + static_cast<size_t>(local.left) * platform::BytesPerPixel(m_hWnd->Format());
}

void CDDraw7Ctx::PresentDirect() {
  platform::PixelBuffer* picture = m_pDirectBuffer;
  // The buffer is given up at once, so a second call without a new DirectTarget does nothing.
  m_pDirectBuffer = nullptr;
  if (!m_hWnd || !picture) return;
  m_rcWnd = m_hWnd->ClientRectOnScreen();
  // What the surface holds around its picture is black; a buffer composed in this geometry before is
  // black there still, since only the picture's pixels were written into it since.
  if (picture->Composition() != m_nDirectTag) {
    // With a dest of 720 x 576 and a picture of 704 x 576, the first Fill blackens the 16 columns
    // to the right of the picture, and the second has no rows to fill.
    const RECT& d = m_direct.dest;
    platform::FillOutside(*picture, d, kBlack);
    picture->Fill({d.left + m_direct.outWidth, d.top, d.right, d.top + m_direct.outHeight}, kBlack);
    picture->Fill({d.left, d.top + m_direct.outHeight, d.right, d.bottom}, kBlack);
    picture->SetComposition(m_nDirectTag);
  }
  m_hWnd->Front().Publish();
  m_hWnd->RequestRepaint();
}

void CDDraw7Ctx::UpdateOverlay(CDDS7Ctx& surface, int imageWidth, int imageHeight, platform::COLORREF colourKey,
                               uint8_t code) {
  if (!m_hWnd) return;
  const RECT client = m_hWnd->ClientRectOnScreen();
  // m_rcWnd and m_nLastCode are shared with BltToWindow, so the trace appears only when the
  // window's place or the code differs from what either method saw last.
  if (client == m_rcWnd && code == m_nLastCode) return;
  m_rcWnd = client;
  m_nLastCode = code;
  // No overlay hardware answers for its capabilities here; no overlay surface can be made either.
  KRB_TRACE("CDDraw7Ctx::UpdateOverlay: no overlay capabilities (%dx%d)\n", imageWidth, imageHeight);
}
