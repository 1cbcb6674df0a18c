// A sound device: the object that makes looping buffers. DirectSoundCreate8 opens the default one,
// SDL2's audio output; tests make fake ones (FakeSoundDevice.h) whose play cursor they move.
#pragma once

#include <functional>
#include <memory>

#include "platform/dsound/DSoundTypes.h"
#include "platform/dsound/SoundBuffer.h"

namespace platform::dsound {

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // The window is the one the sound is tied to on the original platform; nothing here needs it.
  virtual HRESULT SetCooperativeLevel(const VideoView* window, uint32_t level) = 0;
  virtual HRESULT CreateSoundBuffer(const BufferDesc& desc, std::unique_ptr<SoundBuffer>* buffer) = 0;
};

// Makes a device; DS_OK and the device, or a failure and nothing.
using DeviceFactory = std::function<HRESULT(std::unique_ptr<SoundDevice>*)>;

// The default output: SDL2's audio subsystem (SDL_AUDIODRIVER chooses the driver, "dummy" for smoke
// runs). DSERR_NODRIVER when SDL has no audio driver that works here.
HRESULT DirectSoundCreate8(std::unique_ptr<SoundDevice>* device);

// Test hook: while set (not empty), DirectSoundCreate8 makes its devices through factory, so that the
// process-wide renderer and the channels' audio contexts play into a fake device.
void SetDefaultDeviceOverride(DeviceFactory factory);

}  // namespace platform::dsound
