/*
 * Builds the device, the event and the buffer in that order and takes them down in reverse after
 * stopping the thread.
 */
#include "engine/audio/CAudioCtx.h"

#include "platform/Trace.h"

CAudioCtx::CAudioCtx(PZCtrl* owner, platform::dsound::DeviceFactory factory)
    : CDSoundCtx(std::move(factory)), m_pOwner(owner) {}

CAudioCtx::~CAudioCtx() {
  Stop(kInfinite);
  if (m_pDSBuf8) m_pDSBuf8->Stop();
  m_pDSBuf8.reset();  // before the event its notifications signal
  m_hNotify.reset();
}

bool CAudioCtx::Init(const platform::VideoView* window) {
  if (!InitDevice(window)) {
    KRB_TRACE("CAudioCtx: can't create DirectSound Object...\n");
    return false;
  }
  // Parts made by an earlier call are kept, so Init can be repeated after a failure.
  if (!m_hNotify) m_hNotify = std::make_unique<platform::Event>();
  if (!m_pDSBuf8) m_pDSBuf8 = CreateStreamBuffer(m_hNotify.get());
  return m_pDSBuf8 != nullptr;
}
