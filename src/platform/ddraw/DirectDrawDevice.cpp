/*
 * Creates the surfaces of one view and remembers them weakly, so that they can be restored
 * together while their owners decide how long they live. Create must succeed first; until then,
 * and after Release, making or restoring surfaces gives InvalidObject. The view is held as a plain
 * pointer and has to outlive its use here.
 */
#include "platform/ddraw/DirectDrawDevice.h"

#include <new>

#include "platform/ddraw/DDrawFaults.h"

namespace platform {

DDResult DirectDrawDevice::Create(VideoView* view, int device) {
  Release();
  if (!view || ddraw_faults::DeviceCreationFails()) return DDResult::NoDirectDrawHw;
  view_ = view;
  device_ = device;
  return DDResult::Ok;
}

void DirectDrawDevice::Release() {
  view_ = nullptr;
  device_ = kDefaultDisplayDevice;
  primaryMade_ = false;
  surfaces_.clear();
}

DDResult DirectDrawDevice::CreateSurface(int width, int height, const PixelFormat* format, SurfaceCaps caps,
                                         std::shared_ptr<Surface>* out) {
  // Cleared first, so a failure leaves the caller with null and not with an earlier surface.
  out->reset();
  if (!view_) return DDResult::InvalidObject;
  if (caps == SurfaceCaps::Overlay) return DDResult::NoOverlayHw;
  if (caps == SurfaceCaps::Primary) {
    if (primaryMade_) return DDResult::PrimarySurfaceAlreadyExists;
    primaryMade_ = true;
    return DDResult::Ok;
  }
  if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return DDResult::InvalidParams;
  // Asked only after the size checks, so a refused size does not use up one of the creations the
  // fault allows.
  if (ddraw_faults::SurfaceCreationFails()) return DDResult::OutOfMemory;
  try {
    auto surface = std::make_shared<Surface>(width, height, format ? *format : view_->Format());
    // Entries of destroyed surfaces are dropped here, which keeps the list from growing with each
    // surface ever made.
    std::erase_if(surfaces_, [](const std::weak_ptr<Surface>& s) { return s.expired(); });
    surfaces_.push_back(surface);
    *out = std::move(surface);
  } catch (const std::bad_alloc&) {
    return DDResult::OutOfMemory;
  }
  return DDResult::Ok;
}

DDResult DirectDrawDevice::RestoreAllSurfaces() {
  if (!view_) return DDResult::InvalidObject;
  // Stops at the first surface that cannot be restored; those after it are not tried.
  for (const std::weak_ptr<Surface>& weak : surfaces_)
    if (auto surface = weak.lock(); surface && !surface->Restore()) return DDResult::SurfaceLost;
  return DDResult::Ok;
}

}  // namespace platform
