// The SDL2 output. Each buffer opens an SDL audio device of its own format the first time it plays
// (so buffers that are made but never played hold no output) and pauses it when it stops; SDL's
// audio thread renders from the buffer at the play cursor.
#pragma once

#include "platform/dsound/SoundDevice.h"

namespace platform::dsound {

class SdlSoundDevice : public SoundDevice {
 public:
  // Takes a reference on SDL's audio subsystem; false when it cannot be started.
  static std::unique_ptr<SdlSoundDevice> Open();
  ~SdlSoundDevice() override;

  HRESULT SetCooperativeLevel(const VideoView* window, uint32_t level) override;
  HRESULT CreateSoundBuffer(const BufferDesc& desc, std::unique_ptr<SoundBuffer>* buffer) override;

 private:
  SdlSoundDevice() = default;
};

}  // namespace platform::dsound
