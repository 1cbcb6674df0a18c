/*
 * Turns audio chunks into a ring of one-second blocks and measures how far the writer is ahead of
 * the play cursor. Init has to make the device, event and buffer before Process can succeed;
 * SetFormat rebuilds the buffer for another layout. Process first compares the cursor with the
 * write position, then locks, fills and unlocks one block, moves on, and starts looping play if it
 * was stopped. The public operations take m_lock and the private helpers expect it held, since a
 * std::mutex must not be locked twice by one thread.
 */
#include "engine/audio/CDSoundRenderer.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/ConvertADPCM.h"
#include "engine/audio/DSoundSetup.h"
#include "platform/Trace.h"

using namespace platform::dsound;

namespace {
constexpr uint16_t kAdpcmBitsPerSample = 4;
}  // namespace

CDSoundRenderer::CDSoundRenderer(DeviceFactory factory) : m_factory(std::move(factory)), m_nBlockCount(kSoundBlockCount) {}

CDSoundRenderer::~CDSoundRenderer() {
  std::lock_guard<std::mutex> guard(m_lock);
  ResetPlayLocked();
  m_pDSBuf8.reset();  // before the event its notifications signal
  m_hNotify.reset();
  m_pDS8.reset();
}

CDSoundRenderer& CDSoundRenderer::Instance() {
  static CDSoundRenderer renderer;
  return renderer;
}

bool CDSoundRenderer::Init(const platform::VideoView* window) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_pDS8) {
    m_pDS8 = OpenSoundDevice(m_factory, window);
    if (!m_pDS8) {
      KRB_TRACE("CAudioCtx: can't create DirectSound Object...\n");
      return false;
    }
  }
  // The event has to exist before the buffer, whose notifications are set to signal it.
  if (!m_hNotify) m_hNotify = std::make_unique<platform::Event>();
  if (m_pDSBuf8) return true;
  return CreateBufferLocked();
}

bool CDSoundRenderer::CreateBufferLocked() {
  m_pDSBuf8 = CreateStreamBuffer(m_pDS8.get(), m_nChannels, m_nSamplesPerSec, m_wBitsPerSample, DSB8_NOTIFY_SIZE,
                                 m_nBlockCount, m_hNotify.get());
  return m_pDSBuf8 != nullptr;
}

void CDSoundRenderer::ResetPositions() {
  m_dwWritePos = 0;
  m_dwWrapMark = 0;
}

// Stops the sound and forgets where it was: the next chunk is written at the start and starts play.
void CDSoundRenderer::ResetPlayLocked() {
  m_bPlaying = 0;
  ResetPositions();
  if (m_pDSBuf8) {
    // m_lVolume is left alone, so Process can restore the chosen volume just before it starts play
    // again.
    m_pDSBuf8->SetVolume(DSBVOLUME_MIN);
    m_pDSBuf8->Stop();
    m_pDSBuf8->SetCurrentPosition(0);
  }
}

bool CDSoundRenderer::SetFormat(uint16_t formatTag, uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (formatTag == m_wFormatTag && channels == m_nChannels && samplesPerSec == m_nSamplesPerSec)
    return m_pDSBuf8 != nullptr;
  ResetPlayLocked();
  m_wFormatTag = formatTag;
  m_nChannels = channels;
  m_nSamplesPerSec = samplesPerSec;
  // IMA ADPCM declares its 4 coded bits; the buffer plays the 16-bit samples it decodes to
  m_wBitsPerSample = formatTag == kWaveFormatImaAdpcm && bitsPerSample == kAdpcmBitsPerSample ? 16 : bitsPerSample;
  // IMA ADPCM at 8080 Hz, mono, with 4 coded bits gives 16 * 8080 / 8 * 1 = 16160 bytes.
  DSB8_NOTIFY_SIZE = m_wBitsPerSample * m_nSamplesPerSec / 8 * m_nChannels;
  ResetPlayLocked();
  m_pDSBuf8.reset();
  // The format is stored even without a device; a later Init then makes the buffer in it.
  if (!m_pDS8 || !m_hNotify) return false;
  return CreateBufferLocked();
}

void CDSoundRenderer::AdvanceWriteLocked() {
  m_dwWritePos += DSB8_NOTIFY_SIZE;
  // Wraps when a whole block no longer fits. In a ring of 969600 bytes, the block at 953440 moves
  // the position to 969600, so that becomes the mark and writing goes on at 0.
  if (m_dwWritePos + DSB8_NOTIFY_SIZE > DSB8_NOTIFY_SIZE * m_nBlockCount) {
    m_dwWrapMark = m_dwWritePos;
    m_dwWritePos = 0;
  }
}

void CDSoundRenderer::FillSilence(uint8_t* block) const {
  // 8-bit PCM is unsigned with its midpoint at 0x80; 16-bit PCM is signed and silent at 0.
  std::memset(block, m_wBitsPerSample == 8 ? 0x80 : 0, DSB8_NOTIFY_SIZE);
}

// Returns DSB8_NOTIFY_SIZE for a filled block and 0 for a chunk it can't use, which leaves the
// block untouched. A chunk of exactly one block is copied as ready PCM whatever the format tag.
uint32_t CDSoundRenderer::FillBlockLocked(uint8_t* block, const _frame_t& chunk) {
  if (chunk.fsize == DSB8_NOTIFY_SIZE) {
    std::memcpy(block, chunk.fdata, chunk.fsize);
    return chunk.fsize;
  }
  if (m_wFormatTag != kWaveFormatImaAdpcm && m_wFormatTag != kWaveFormatAdpcm) return 0;
  const bool out16 = m_wBitsPerSample == 16;
  // a chunk that decodes to more or less than one block is not decoded at all: it would not fit
  if (AdpcmDecodedBytes(chunk.fsize, kAdpcmBlockAlign, out16) != DSB8_NOTIFY_SIZE) return 0;
  // A chunk of 4096 bytes holds 16 coded blocks of 256, each giving 505 samples or 1010 bytes, so
  // 16160 in all: one second at 8080 Hz.
  return ConvertADPCM(chunk.fdata, chunk.fsize, block, DSB8_NOTIFY_SIZE, kAdpcmBlockAlign, out16, false);
}

int CDSoundRenderer::Process(const _frame_t* chunk, uint32_t* delay) {
  std::lock_guard<std::mutex> guard(m_lock);
  // Stays 0 on a start, a restart and a failure to read the cursor.
  if (delay) *delay = 0;
  if (!m_pDSBuf8) {
    KRB_TRACE("CAudioCtx::Process ddsound init failed cuz no device or something \n");
    return -1;
  }

  if (!m_bPlaying) {
    ResetPositions();
    if (m_pDSBuf8->SetCurrentPosition(0) != DS_OK) {
      KRB_TRACE("CAudioCtx::Process SetCurrentPosition failed \n");
      return -1;
    }
  } else {
    uint32_t play = 0;
    if (m_pDSBuf8->GetCurrentPosition(&play, nullptr) != DS_OK) {
      // Without a cursor the lead is unknown, so play is dropped and the next call starts afresh.
      m_bPlaying = 0;
      m_pDSBuf8->Stop();
      ResetPositions();
      m_pDSBuf8->SetCurrentPosition(0);
      KRB_TRACE("CAudioCtx::Process GetCurrentPosition failed \n");
      return -1;
    }
    const uint32_t write = m_dwWritePos;
    // Half the ring (484800 bytes, 30 seconds, in the default format) is the largest lead accepted
    // while the writer is at or past the cursor.
    const uint32_t half = DSB8_NOTIFY_SIZE * m_nBlockCount / 2;
    bool restart = false;
    uint32_t queued = 0;
    // The cursor lies past the writer either because the writer has wrapped or because play has
    // overtaken it. It counts as wrapped only with a mark set and the cursor still in the upper
    // half.
    if (play > write) {
      if (m_dwWrapMark == 0 || play <= half) {
        KRB_TRACE("CAudioCtx::Process Stop playing, &&&&&&&&&&&&&&&&&&&& play pos %d > current pos %d ,  diff %d\n",
                  static_cast<int>(play), static_cast<int>(write), static_cast<int>(play - write));
        restart = true;
      } else {
        // The rest up to the mark plus what was written from the start: mark 969600, play 953440
        // and write 16160 give 32320 bytes, or 2000 ms.
        queued = m_dwWrapMark - play + write;
      }
    } else if (write - play > half) {
      KRB_TRACE("CAudioCtx::Process Stop playing, &&&&&&&&&&&&&&&&&&&& current pos %d > play pos %d too much , diff %d\n",
                static_cast<int>(write), static_cast<int>(play), static_cast<int>(write - play));
      restart = true;
    } else {
      // Both positions are on the same lap, so an old mark is spent. Write 16160 and play 8080
      // leave 8080 bytes queued, or 500 ms.
      m_dwWrapMark = 0;
      queued = write - play;
    }
    if (restart) {
      // the writer was overtaken or ran too far ahead: play again from this chunk at the start
      m_bPlaying = 0;
      m_pDSBuf8->Stop();
      ResetPositions();
      m_pDSBuf8->SetCurrentPosition(0);
    } else if (delay) {
      *delay = static_cast<uint32_t>(static_cast<uint64_t>(queued) * 1000 / DSB8_NOTIFY_SIZE);
    }
  }

  if (!chunk || chunk->fsize == 0 || chunk->ftype != ft_imaadpcm) {
    KRB_TRACE("CAudioCtx::Process audio data ????? afrm.fsize %d < 1 || afrm.ftype %d != ft_imaadpcm  \n",
              chunk ? static_cast<int>(chunk->fsize) : 0, chunk ? static_cast<int>(chunk->ftype) : 0);
    // The missing sound still takes one block, so the writer keeps its pace of one second a call.
    // While stopped this starts nothing, and the next call resets the position.
    AdvanceWriteLocked();
    return 0;
  }

  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  HRESULT hr = m_pDSBuf8->Lock(m_dwWritePos, DSB8_NOTIFY_SIZE, &p1, &n1, &p2, &n2, 0);
  if (hr == DSERR_BUFFERLOST) {
    KRB_TRACE("CAudioCtx::Process1 DSERR_BUFFERLOST \n");
    // The memory of a lost buffer has to be restored before it can be locked; one retry follows.
    m_pDSBuf8->Restore();
    hr = m_pDSBuf8->Lock(m_dwWritePos, DSB8_NOTIFY_SIZE, &p1, &n1, &p2, &n2, 0);
  }
  if (hr != DS_OK) {
    if (p1) m_pDSBuf8->Unlock(p1, 0, p2, 0);
    KRB_TRACE("CAudioCtx::Process2 DSERR_BUFFERLOST \n");
    return -1;
  }
  // Write positions are whole blocks inside the ring, so the region is expected in one piece.
  // Anything else is released with 0 bytes written and the position unchanged.
  if (p2 || n2 || n1 != DSB8_NOTIFY_SIZE) {
    m_pDSBuf8->Unlock(p1, 0, p2, 0);
    KRB_TRACE("CAudioCtx::Process m_pDSBuf8->Unlock continue\n");
    return -1;
  }
  auto* block = static_cast<uint8_t*>(p1);
  if (FillBlockLocked(block, *chunk) != DSB8_NOTIFY_SIZE) {
    // The block still counts as one second, so an unusable chunk is heard as a gap and does not
    // shift the sound after it.
    FillSilence(block);
    KRB_TRACE("CAudioCtx::Process used!=DSB8_NOTIFY_SIZE \n");
  }
  m_pDSBuf8->Unlock(p1, n1, p2, n2);
  AdvanceWriteLocked();

  if (!m_bPlaying) {
    // Play begins only after the first block is in place, so the cursor meets this chunk's sound
    // first.
    m_pDSBuf8->SetCurrentPosition(0);
    m_pDSBuf8->SetVolume(m_lVolume);
    if (m_pDSBuf8->Play(DSBPLAY_LOOPING) != DS_OK) {
      // m_bPlaying is still 0, so the next chunk tries the start again.
      ResetPositions();
      KRB_TRACE("CAudioCtx::Process Start to play failed XXX \n");
      return -1;
    }
    m_bPlaying = 1;
    KRB_TRACE("CAudioCtx::Process Audio start to play ~~~~~~~~~~~~ \n");
  }
  return 0;
}

void CDSoundRenderer::Stop() {
  std::lock_guard<std::mutex> guard(m_lock);
  ResetPlayLocked();
}

bool CDSoundRenderer::SetVolume(int32_t volume) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_pDSBuf8) {
    // The clamped value is kept as well as applied, because the next start sets the buffer's
    // volume from m_lVolume.
    m_lVolume = std::clamp(volume, DSBVOLUME_MIN, DSBVOLUME_MAX);
    m_pDSBuf8->SetVolume(m_lVolume);
  }
  return true;
}

uint32_t CDSoundRenderer::WritePosition() {
  // The lock keeps a reader from seeing the position halfway through an advance, before the wrap
  // is applied.
  std::lock_guard<std::mutex> guard(m_lock);
  return m_dwWritePos;
}

uint32_t CDSoundRenderer::WrapMark() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_dwWrapMark;
}

bool CDSoundRenderer::IsPlaying() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_bPlaying != 0;
}

uint32_t CDSoundRenderer::BlockSize() {
  std::lock_guard<std::mutex> guard(m_lock);
  return DSB8_NOTIFY_SIZE;
}

int32_t CDSoundRenderer::Volume() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_lVolume;
}

bool CDSoundRenderer::HasBuffer() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_pDSBuf8 != nullptr;
}
