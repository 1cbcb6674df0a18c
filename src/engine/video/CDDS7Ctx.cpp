/*
 * Wraps one shared surface; while none exists, locking fails and filling does nothing. A
 * successful Lock or GetDC has to be followed by Unlock or ReleaseDC.
 */
#include "engine/video/CDDS7Ctx.h"

#include "engine/video/CDDraw7Ctx.h"

bool CDDS7Ctx::Create(CDDraw7Ctx* device, int width, int height, const platform::PixelFormat* format,
                      platform::SurfaceCaps caps) {
  // The old surface is let go first, so a failed creation leaves none.
  m_lpDDS7.reset();
  if (!device) return false;
  m_lpDDS7 = device->CreateSurface(width, height, format, caps);
  return m_lpDDS7 != nullptr;
}

int CDDS7Ctx::Lock(uint8_t** pointer, int* pitch) {
  *pointer = nullptr;
  *pitch = 0;
  platform::SurfaceDC dc;
  if (!m_lpDDS7 || !m_lpDDS7->Lock(&dc)) return -1;
  *pointer = dc.bits;
  *pitch = dc.pitch;
  return platform::BitsPerPixel(dc.format);
}

void CDDS7Ctx::Unlock() {
  if (m_lpDDS7) m_lpDDS7->Unlock();
}

void CDDS7Ctx::Fill(platform::COLORREF colour) {
  // A lost or locked surface is left as it is, without a report.
  if (m_lpDDS7 && !m_lpDDS7->IsLost() && !m_lpDDS7->IsLocked())
    m_lpDDS7->Fill(platform::PixelValueOf(colour, m_lpDDS7->Format()));
}

bool CDDS7Ctx::GetDC(platform::SurfaceDC* dc) { return m_lpDDS7 && m_lpDDS7->Lock(dc); }
