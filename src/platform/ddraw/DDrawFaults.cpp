/*
 * Holds process-wide switches for simulated failures, set by one group of functions and queried by
 * the other. They are atomics, so one thread may set them while another asks, but each stands
 * alone and a group of changes is not seen as one step.
 */
#include "platform/ddraw/DDrawFaults.h"

#include <atomic>

namespace platform::ddraw_faults {
namespace {

std::atomic<bool> g_failDevice{false};
std::atomic<int> g_okCreations{-1};
std::atomic<bool> g_failLocks{false};
std::atomic<unsigned> g_lossEpoch{0};
std::atomic<bool> g_failRestore{false};

}  // namespace

void FailDeviceCreation(bool on) { g_failDevice = on; }
void FailSurfaceCreation(int okCreations) { g_okCreations = okCreations; }
void FailLocks(bool on) { g_failLocks = on; }
void LoseSurfaces() { ++g_lossEpoch; }
void FailRestore(bool on) { g_failRestore = on; }

// The loss epoch is left alone, so it never returns to an earlier value here.
void Reset() {
  g_failDevice = false;
  g_okCreations = -1;
  g_failLocks = false;
  g_failRestore = false;
}

bool DeviceCreationFails() { return g_failDevice; }

bool SurfaceCreationFails() {
  int left = g_okCreations.load();
  // Counts down without passing zero, even with several threads. From 2, two calls see 2 and 1 and
  // succeed, and the third sees 0 and fails; -1 skips the loop.
  while (left > 0 && !g_okCreations.compare_exchange_weak(left, left - 1)) {
  }
  return left == 0;
}

bool LocksFail() { return g_failLocks; }
unsigned LossEpoch() { return g_lossEpoch; }
bool RestoreFails() { return g_failRestore; }

}  // namespace platform::ddraw_faults
