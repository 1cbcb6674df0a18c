/*
 * Keeps a ring of PCM sound that a writer fills and an output reads at the play cursor. The writer
 * gets a scratch copy from Lock, and Unlock copies it into the ring, so lock_ is held only during
 * each call and the output is not blocked while the writer works. Render and AdvancePlayCursor
 * both move the cursor through MoveCursorLocked, which signals the notification positions passed.
 * StartOutput and StopOutput are called without lock_.
 */
#include "platform/dsound/SoundBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/Event.h"

namespace platform::dsound {

HRESULT ValidateBufferDesc(const BufferDesc& desc) {
  if (desc.size != kBufferDescSize || !desc.format) return DSERR_INVALIDPARAM;
  const WaveFormatEx& f = *desc.format;
  if (f.formatTag != WAVE_FORMAT_PCM) return DSERR_BADFORMAT;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return DSERR_BADFORMAT;
  if (f.channels < 1 || f.channels > 8) return DSERR_BADFORMAT;
  if (f.samplesPerSec < DSBFREQUENCY_MIN || f.samplesPerSec > DSBFREQUENCY_MAX) return DSERR_BADFORMAT;
  if (f.blockAlign != f.bitsPerSample / 8 * f.channels) return DSERR_BADFORMAT;
  if (f.avgBytesPerSec != f.blockAlign * f.samplesPerSec) return DSERR_BADFORMAT;
  if (desc.bufferBytes < DSBSIZE_MIN || desc.bufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
  // The ring holds whole frames, so wrapping at its end never cuts a sample. The modulo cannot
  // divide by zero: the checks above leave a blockAlign of at least 1.
  if (desc.bufferBytes % f.blockAlign != 0) return DSERR_INVALIDPARAM;
  return DS_OK;
}

SoundBuffer::SoundBuffer(const BufferDesc& desc)
    : format_(*desc.format), flags_(desc.flags), ring_(ZeroedArea::Allocate(desc.bufferBytes)) {
  // The format was already dereferenced above, so a description must pass ValidateBufferDesc
  // before it gets here.
  if (!ring_) throw std::bad_alloc();
  // 8-bit sound is unsigned: its silence is 0x80
  if (format_.bitsPerSample == 8) std::memset(ring_.get(), 0x80, ring_.size());
}

HRESULT SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** audio1, uint32_t* bytes1, void** audio2,
                          uint32_t* bytes2, uint32_t flags) {
  if (!audio1 || !bytes1 || flags != 0) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> guard(lock_);
  const uint32_t size = Size();
  if (bytes == 0 || bytes > size || offset >= size) return DSERR_INVALIDPARAM;
  if (lost_) return DSERR_BUFFERLOST;
  if (locked_) return DSERR_INVALIDCALL;
  // In a ring of 1000, a lock of 300 at 900 gives 100 bytes up to the end and 200 from the start.
  const uint32_t first = std::min(bytes, size - offset);
  const uint32_t second = bytes - first;
  if (second && (!audio2 || !bytes2)) return DSERR_INVALIDPARAM;
  // the scratch starts as what the ring holds, as directly locked memory would
  scratch_.assign(ring_.get() + offset, ring_.get() + offset + first);
  // The second region follows the first directly in the scratch. The pointers handed out are taken
  // only after this insert, which may move the memory.
  scratch_.insert(scratch_.end(), ring_.get(), ring_.get() + second);
  locked_ = true;
  lockOffset_ = offset;
  lockBytes1_ = first;
  lockBytes2_ = second;
  *audio1 = scratch_.data();
  *bytes1 = first;
  if (audio2) *audio2 = second ? scratch_.data() + first : nullptr;
  if (bytes2) *bytes2 = second;
  return DS_OK;
}

HRESULT SoundBuffer::Unlock(void* audio1, uint32_t bytes1, void* audio2, uint32_t bytes2) {
  std::lock_guard<std::mutex> guard(lock_);
  // A lost buffer is not refused here, so a lock that was open when the loss came can still be
  // ended.
  if (!locked_ || audio1 != scratch_.data()) return DSERR_INVALIDPARAM;
  if (lockBytes2_ && audio2 && audio2 != scratch_.data() + lockBytes1_) return DSERR_INVALIDPARAM;
  // The counts say how much was really written: bytes beyond them keep their old value in the
  // ring, and counts larger than the lock are cut to it.
  const uint32_t first = std::min(bytes1, lockBytes1_);
  const uint32_t second = audio2 ? std::min(bytes2, lockBytes2_) : 0;
  std::memcpy(ring_.get() + lockOffset_, scratch_.data(), first);
  std::memcpy(ring_.get(), scratch_.data() + lockBytes1_, second);
  locked_ = false;
  return DS_OK;
}

HRESULT SoundBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) {
  std::lock_guard<std::mutex> guard(lock_);
  if (lost_) return DSERR_BUFFERLOST;
  if (play) *play = playCursor_;
  if (write) *write = (playCursor_ + writeLead_) % Size();
  return DS_OK;
}

HRESULT SoundBuffer::SetCurrentPosition(uint32_t play) {
  std::lock_guard<std::mutex> guard(lock_);
  if (play >= Size()) return DSERR_INVALIDPARAM;
  if (lost_) return DSERR_BUFFERLOST;
  // Rounds down to a whole frame: with 4-byte frames, 1003 becomes 1000.
  playCursor_ = play - play % format_.blockAlign;
  return DS_OK;
}

HRESULT SoundBuffer::Play(uint32_t flags) {
  if (!(flags & DSBPLAY_LOOPING)) return DSERR_INVALIDPARAM;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (lost_) return DSERR_BUFFERLOST;
    // Set before the output starts, or its first Render could find the buffer stopped and give
    // silence.
    playing_ = true;
  }
  // lock_ must be free here: an output may call SetWriteLead while starting, which takes it.
  const HRESULT started = StartOutput();
  if (started != DS_OK) {
    std::lock_guard<std::mutex> guard(lock_);
    playing_ = false;
  }
  return started;
}

HRESULT SoundBuffer::Stop() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    playing_ = false;
  }
  // Called without lock_, since stopping may have to wait for an audio callback that is itself
  // waiting for lock_ in Render. The cursor stays put, so a later Play goes on from there.
  StopOutput();
  return DS_OK;
}

HRESULT SoundBuffer::SetVolume(int32_t volume) {
  if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> guard(lock_);
  volume_ = volume;
  // For example -2000 gives 0.1. At -10000 the factor is 0.00001, which rounds even the largest
  // 16-bit sample to 0.
  gain_ = std::pow(10.0, volume / 2000.0);  // hundredths of a decibel, as an amplitude factor
  return DS_OK;
}

HRESULT SoundBuffer::GetVolume(int32_t* volume) {
  if (!volume) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> guard(lock_);
  *volume = volume_;
  return DS_OK;
}

HRESULT SoundBuffer::SetNotificationPositions(uint32_t count, const PositionNotify* positions) {
  if (!(flags_ & DSBCAPS_CTRLPOSITIONNOTIFY)) return DSERR_CONTROLUNAVAIL;
  if (count && !positions) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> guard(lock_);
  if (playing_) return DSERR_INVALIDCALL;
  // All entries are checked before the list is replaced, so a bad one leaves the old list in
  // force. A count of 0 clears it. Only the event pointers are kept; the events must outlive their
  // use here.
  for (uint32_t i = 0; i < count; ++i)
    if (positions[i].offset >= Size() || !positions[i].event) return DSERR_INVALIDPARAM;
  notify_.assign(positions, positions + count);
  return DS_OK;
}

HRESULT SoundBuffer::Restore() {
  std::lock_guard<std::mutex> guard(lock_);
  // Ring content, cursor and playing state are left as they were.
  lost_ = false;
  return DS_OK;
}

HRESULT SoundBuffer::GetStatus(uint32_t* status) {
  if (!status) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> guard(lock_);
  *status = (playing_ ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : 0) | (lost_ ? DSBSTATUS_BUFFERLOST : 0);
  return DS_OK;
}

void SoundBuffer::Render(uint8_t* out, uint32_t bytes) {
  std::lock_guard<std::mutex> guard(lock_);
  // The cursor stands still here, so no position is signalled either.
  if (!playing_ || lost_) {
    std::memset(out, format_.bitsPerSample == 8 ? 0x80 : 0, bytes);
    return;
  }
  const uint32_t size = Size();
  for (uint32_t done = 0; done < bytes;) {
    const uint32_t run = std::min(bytes - done, size - playCursor_);
    std::memcpy(out + done, ring_.get() + playCursor_, run);
    // Scales the output's copy, not the ring, so a volume change also reaches sound written
    // earlier.
    ApplyVolume(out + done, run);
    MoveCursorLocked(run);
    done += run;
  }
}

bool SoundBuffer::AdvancePlayCursor(uint32_t bytes) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!playing_) return false;
  MoveCursorLocked(bytes);
  return true;
}

void SoundBuffer::SetWriteLead(uint32_t bytes) {
  std::lock_guard<std::mutex> guard(lock_);
  writeLead_ = bytes % Size();
}

void SoundBuffer::MarkLost() {
  std::lock_guard<std::mutex> guard(lock_);
  lost_ = true;
}

void SoundBuffer::MoveCursorLocked(uint32_t bytes) {
  const uint32_t size = Size();
  for (const PositionNotify& n : notify_) {
    // In a ring of 1000 with the cursor at 900, position 100 is 200 ahead and is signalled by a
    // move of 200 or more. A position at the cursor itself gives 0 and is left out, or it would be
    // signalled on arrival and again on the next move. A move of a whole ring or more passes every
    // position, but sets each event once per entry.
    const uint32_t ahead = (n.offset + size - playCursor_) % size;  // bytes from the cursor to the position
    if (bytes >= size || (ahead > 0 && ahead <= bytes)) n.event->Set();
  }
  playCursor_ = static_cast<uint32_t>((static_cast<uint64_t>(playCursor_) + bytes) % size);
}

void SoundBuffer::ApplyVolume(uint8_t* bytes, uint32_t count) const {
  if (volume_ == DSBVOLUME_MAX) return;
  if (format_.bitsPerSample == 8) {
    // Samples swing around 128, so only the distance from it is scaled: 200 at gain 0.5 becomes 72
    // * 0.5 + 128 = 164.
    for (uint32_t i = 0; i < count; ++i)
      bytes[i] = static_cast<uint8_t>(std::lround((bytes[i] - 128) * gain_) + 128);
    return;
  }
  // 16-bit little-endian samples; a run may start or end inside a sample only if the ring did, which
  // ValidateBufferDesc rules out
  for (uint32_t i = 0; i + 1 < count; i += 2) {
    // The cast restores the sign: bytes 0x00, 0xFF are -256. The gain is at most 1, so the scaled
    // value still fits 16 bits.
    const int16_t s = static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8);
    const auto scaled = static_cast<int16_t>(std::lround(s * gain_));
    bytes[i] = static_cast<uint8_t>(scaled);
    bytes[i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(scaled) >> 8);
  }
}

}  // namespace platform::dsound
