/*
 * Keeps one device, opened through the stored factory on first need; a failed opening leaves it
 * null, so the next InitDevice tries again.
 */
#include "engine/audio/CDSoundCtx.h"

#include "engine/audio/DSoundSetup.h"

CDSoundCtx::CDSoundCtx(platform::dsound::DeviceFactory factory) : m_factory(std::move(factory)) {}

CDSoundCtx::~CDSoundCtx() = default;

bool CDSoundCtx::InitDevice(const platform::VideoView* window) {
  if (!m_pDS8) m_pDS8 = OpenSoundDevice(m_factory, window);
  return m_pDS8 != nullptr;
}

std::unique_ptr<platform::dsound::SoundBuffer> CDSoundCtx::CreateStreamBuffer(platform::Event* event) {
  // The leading :: picks the free function, which this member's name hides.
  return ::CreateStreamBuffer(m_pDS8.get(), kChannels, kRate, kBits, kBlockSize, kSoundBlockCount, event);
}
