// A looping sound buffer: a ring of PCM bytes that an output consumes at the play cursor while it
// plays, with lock regions for the writer, play and write cursors, position notifications and a
// volume in hundredths of a decibel. What consumes it is left to the device that made it (SDL2's audio
// callback, or a test that moves the cursor); everything else is the same for every device.
//
// Locked regions are the writer's own scratch memory, copied into the ring at Unlock under the
// buffer's lock, so the writer and the output never touch the same bytes at the same time.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/ZeroedArea.h"

#include "platform/dsound/DSoundTypes.h"

namespace platform::dsound {

class SoundBuffer {
 public:
  // desc has passed ValidateBufferDesc.
  explicit SoundBuffer(const BufferDesc& desc);
  virtual ~SoundBuffer() = default;
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  // bytes at offset, as one region up to the end of the ring and a second one from its start. One lock
  // at a time; flags must be 0.
  virtual HRESULT Lock(uint32_t offset, uint32_t bytes, void** audio1, uint32_t* bytes1, void** audio2,
                       uint32_t* bytes2, uint32_t flags);
  // Hands the regions of the outstanding lock back; bytes1 and bytes2 say how much was written.
  HRESULT Unlock(void* audio1, uint32_t bytes1, void* audio2, uint32_t bytes2);
  virtual HRESULT GetCurrentPosition(uint32_t* play, uint32_t* write);
  HRESULT SetCurrentPosition(uint32_t play);
  // Only looping play is built: flags must hold DSBPLAY_LOOPING.
  virtual HRESULT Play(uint32_t flags);
  HRESULT Stop();
  HRESULT SetVolume(int32_t volume);
  HRESULT GetVolume(int32_t* volume);
  // Refused while playing, as the interface does.
  HRESULT SetNotificationPositions(uint32_t count, const PositionNotify* positions);
  HRESULT Restore();
  HRESULT GetStatus(uint32_t* status);

  const WaveFormatEx& Format() const { return format_; }
  uint32_t Size() const { return static_cast<uint32_t>(ring_.size()); }

 protected:
  // The output's consumption: bytes from the play cursor with the volume applied (silence while
  // stopped), moving the cursor and signalling the notifications it passes.
  void Render(uint8_t* out, uint32_t bytes);
  // Moves the play cursor as an output would; nothing happens while stopped. False when stopped.
  bool AdvancePlayCursor(uint32_t bytes);
  // How far ahead of the play cursor the write cursor stands.
  void SetWriteLead(uint32_t bytes);
  void MarkLost();
  // The device's part of Play and Stop, called outside the buffer's lock (the output's own thread
  // takes that lock while it renders).
  virtual HRESULT StartOutput() { return DS_OK; }
  virtual void StopOutput() {}

 private:
  void MoveCursorLocked(uint32_t bytes);
  void ApplyVolume(uint8_t* bytes, uint32_t count) const;

  const WaveFormatEx format_;
  const uint32_t flags_;
  mutable std::mutex lock_;
  // Silence until written: a buffer of 16-bit sound that is never played holds no pages.
  ZeroedArea ring_;
  uint32_t playCursor_ = 0;
  uint32_t writeLead_ = 0;
  bool playing_ = false;
  bool lost_ = false;
  int32_t volume_ = DSBVOLUME_MAX;
  double gain_ = 1.0;
  std::vector<PositionNotify> notify_;
  // the outstanding lock
  bool locked_ = false;
  uint32_t lockOffset_ = 0, lockBytes1_ = 0, lockBytes2_ = 0;
  std::vector<uint8_t> scratch_;
};

// The checks every device makes before it makes a buffer: a PCM format of 8 or 16 bits, 1 to 8
// channels, a rate the interface allows, consistent block align and byte rate, and a size that is a
// whole number of sample frames.
HRESULT ValidateBufferDesc(const BufferDesc& desc);

}  // namespace platform::dsound
