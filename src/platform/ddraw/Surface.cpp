/*
 * Finds out about loss by comparing epochs: a surface keeps the loss epoch of its making or last
 * successful restore and is lost once the current one differs, so nothing has to notify it.
 */
#include "platform/ddraw/Surface.h"

#include "platform/ddraw/DDrawFaults.h"

namespace platform {

Surface::Surface(int width, int height, PixelFormat format)
    : pixels_(width, height, format), epoch_(ddraw_faults::LossEpoch()) {}

bool Surface::IsLost() const { return epoch_ != ddraw_faults::LossEpoch(); }

bool Surface::Lock(SurfaceDC* out) {
  *out = SurfaceDC{};
  // A refused lock leaves the cleared record behind, with null bits.
  if (locked_ || IsLost() || ddraw_faults::LocksFail()) return false;
  locked_ = true;
  out->bits = pixels_.Data();
  out->pitch = pixels_.Pitch();
  out->width = pixels_.Width();
  out->height = pixels_.Height();
  out->format = pixels_.Format();
  return true;
}

void Surface::Unlock() { locked_ = false; }

bool Surface::Restore() {
  if (!IsLost()) return true;
  if (ddraw_faults::RestoreFails()) return false;
  pixels_.FillAll(0);
  epoch_ = ddraw_faults::LossEpoch();
  return true;
}

}  // namespace platform
