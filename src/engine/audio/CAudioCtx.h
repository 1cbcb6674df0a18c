// A channel's audio context: a sound device and a looping buffer of the fixed format, made when the
// media controller is created and released with it. Nothing writes to the buffer or plays it; the
// sound of a recording goes through the process-wide CDSoundRenderer.
#pragma once

#include <memory>

#include "engine/audio/CDSoundCtx.h"
#include "storage/threads/CMyThread.h"

class PZCtrl;

class CAudioCtx : public CMyThread, public CDSoundCtx {
 public:
  explicit CAudioCtx(PZCtrl* owner, platform::dsound::DeviceFactory factory = platform::dsound::DirectSoundCreate8);
  ~CAudioCtx() override;

  // The device, the notification event and the buffer; true when all exist.
  bool Init(const platform::VideoView* window);
  uint32_t Run() override { return 0; }

  bool HasBuffer() const { return m_pDSBuf8 != nullptr; }
  PZCtrl* Owner() const { return m_pOwner; }

 private:
  PZCtrl* m_pOwner;
  std::unique_ptr<platform::Event> m_hNotify;
  std::unique_ptr<platform::dsound::SoundBuffer> m_pDSBuf8;
};
