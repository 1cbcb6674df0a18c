// The process-wide sound renderer. Each audio chunk is written as one block of one second into a
// looping buffer of 60 blocks, and each Process reports how many milliseconds of sound are queued
// ahead of the play cursor: the play thread's master clock at normal speed. IMA ADPCM chunks are
// decoded to 16-bit PCM on the way.
//
// One lock serialises every operation: the play thread's Process, the event handlers' Stop and
// SetFormat (play thread or UI thread) and the UI thread's SetVolume.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/queue/Frame.h"
#include "platform/Event.h"
#include "platform/dsound/SoundDevice.h"
#include "storage/avi/MediaFrame.h"  // the stream's format tags; tag 2 is decoded as IMA ADPCM too

// The recorder's IMA ADPCM blocks.
constexpr uint32_t kAdpcmBlockAlign = 256;

class CDSoundRenderer {
 public:
  explicit CDSoundRenderer(platform::dsound::DeviceFactory factory = platform::dsound::DirectSoundCreate8);
  ~CDSoundRenderer();
  CDSoundRenderer(const CDSoundRenderer&) = delete;
  CDSoundRenderer& operator=(const CDSoundRenderer&) = delete;

  // The one renderer of the program, on the default output; it lives until the program exits.
  static CDSoundRenderer& Instance();

  // Opens the device, the notification event and the buffer unless they exist; safe to repeat.
  bool Init(const platform::VideoView* window);
  // The first fields of the recording's audio format record. True when a buffer exists afterwards.
  bool SetFormat(uint16_t formatTag, uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample);
  // Writes the chunk as the next block and starts play when stopped. *delay (when given) receives the
  // milliseconds of sound queued ahead of the play cursor before this chunk. 0, or -1 on failure.
  int Process(const _frame_t* chunk, uint32_t* delay);
  void Stop();
  // Hundredths of a decibel, kept within the buffer's range; stored only while a buffer exists.
  bool SetVolume(int32_t volume);

  // State, for the tests and the diagnostics.
  uint32_t WritePosition();
  uint32_t WrapMark();
  bool IsPlaying();
  uint32_t BlockSize();
  int32_t Volume();
  bool HasBuffer();

 private:
  void ResetPositions();
  void ResetPlayLocked();
  bool CreateBufferLocked();
  void AdvanceWriteLocked();
  uint32_t FillBlockLocked(uint8_t* block, const _frame_t& chunk);
  void FillSilence(uint8_t* block) const;

  std::mutex m_lock;
  platform::dsound::DeviceFactory m_factory;
  uint32_t m_dwWritePos = 0;
  uint32_t m_dwWrapMark = 0;
  uint8_t m_bPlaying = 0;
  int32_t m_lVolume = 0;
  uint16_t m_wFormatTag = kWaveFormatImaAdpcm;
  uint16_t m_nChannels = 1;
  uint32_t m_nSamplesPerSec = 8080;
  uint16_t m_wBitsPerSample = 16;
  std::unique_ptr<platform::Event> m_hNotify;
  std::unique_ptr<platform::dsound::SoundBuffer> m_pDSBuf8;
  std::unique_ptr<platform::dsound::SoundDevice> m_pDS8;
  uint32_t DSB8_NOTIFY_SIZE = 16160;  // one second of the stream's sound
  uint32_t m_nBlockCount;
};
