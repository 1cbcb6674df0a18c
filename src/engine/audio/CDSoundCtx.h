// A sound device of its own for one channel's audio context, and the looping stream buffer of the
// fixed format (8080 Hz, mono, 16 bits, one-second blocks) it makes on it.
#pragma once

#include <memory>

#include "platform/Event.h"
#include "platform/dsound/SoundDevice.h"

class CDSoundCtx {
 public:
  static constexpr uint32_t kRate = 8080;
  static constexpr uint16_t kChannels = 1;
  static constexpr uint16_t kBits = 16;
  static constexpr uint32_t kBlockSize = kRate * kBits / 8 * kChannels;  // 16160: one second

  explicit CDSoundCtx(platform::dsound::DeviceFactory factory = platform::dsound::DirectSoundCreate8);
  virtual ~CDSoundCtx();
  CDSoundCtx(const CDSoundCtx&) = delete;
  CDSoundCtx& operator=(const CDSoundCtx&) = delete;

  // Opens the device unless it is open.
  bool InitDevice(const platform::VideoView* window);
  std::unique_ptr<platform::dsound::SoundBuffer> CreateStreamBuffer(platform::Event* event);

 protected:
  platform::dsound::DeviceFactory m_factory;
  std::unique_ptr<platform::dsound::SoundDevice> m_pDS8;
};
