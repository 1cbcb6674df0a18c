// Test hook of the presentation layer: the failures DirectDraw showed (no device, no memory for a
// surface, a surface that cannot be locked, surfaces lost on a display change and not restorable).
#pragma once

namespace platform::ddraw_faults {

void FailDeviceCreation(bool on);
// The next okCreations surface creations succeed, every later one fails with "out of memory" (-1: off).
void FailSurfaceCreation(int okCreations);
void FailLocks(bool on);
// Every surface that exists now counts as lost until it is restored.
void LoseSurfaces();
void FailRestore(bool on);
void Reset();

bool DeviceCreationFails();
bool SurfaceCreationFails();  // counts one creation
bool LocksFail();
unsigned LossEpoch();
bool RestoreFails();

}  // namespace platform::ddraw_faults
