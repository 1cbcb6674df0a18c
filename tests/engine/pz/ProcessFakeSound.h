// The sound output of the whole test program is a fake device: the process-wide renderer keeps the
// first device it opens, so the host that makes the devices lives as long as the program does.
#pragma once

#include "platform/dsound/FakeSoundDevice.h"
#include "platform/dsound/SoundDevice.h"

inline platform::dsound::FakeSoundHost& ProcessFakeSound() {
  static platform::dsound::FakeSoundHost* host = [] {
    auto* h = new platform::dsound::FakeSoundHost;
    platform::dsound::SetDefaultDeviceOverride(h->Factory());
    return h;
  }();
  return *host;
}
