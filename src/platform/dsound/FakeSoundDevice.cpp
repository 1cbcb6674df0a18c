/*
 * Puts injected failures in front of the ordinary SoundBuffer behaviour. The host's failure
 * counters are used up call by call, while its result codes stay in force until the test changes
 * them. Buffers register with the host when made and deregister when destroyed, so that it can
 * move their cursors. The helpers for tests call the SoundBuffer versions of Lock and
 * GetCurrentPosition and so use up no injected failure.
 */
#include "platform/dsound/FakeSoundDevice.h"

#include <algorithm>
#include <new>

namespace platform::dsound {
namespace {

// Takes one from a failure counter; true when a failure was due.
bool TakeFailure(std::atomic<uint32_t>& counter) {
  uint32_t n = counter.load();
  // A failed exchange reloads n, so the loop ends either with one taken or at 0. n keeps the value
  // from before the decrement: a counter of 1 gives true once, then false.
  while (n > 0 && !counter.compare_exchange_weak(n, n - 1)) {
  }
  return n > 0;
}

}  // namespace

FakeSoundBuffer::FakeSoundBuffer(const BufferDesc& desc, FakeSoundHost* host)
    : SoundBuffer(desc), host_(host), desc_(desc), format_(*desc.format) {
  // The copied record still points at the caller's format, which may be gone later; Desc() must
  // lead to the buffer's own copy.
  desc_.format = &format_;
  host_->Add(this);
}

FakeSoundBuffer::~FakeSoundBuffer() { host_->Remove(this); }

HRESULT FakeSoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** audio1, uint32_t* bytes1, void** audio2,
                              uint32_t* bytes2, uint32_t flags) {
  if (TakeFailure(host_->lostLocks)) {
    Lose();
    return DSERR_BUFFERLOST;
  }
  if (TakeFailure(host_->splitLocks) && bytes >= 2 * format_.blockAlign && bytes < Size()) {
    // a lock that wraps: the region up to the end and the rest from the start
    const uint32_t first = bytes / 2 - bytes / 2 % format_.blockAlign;
    // With 4-byte frames, a ring of 8000 and a lock of 1000, first is 500: the lock starts at
    // 7500, whatever offset was asked for, and wraps after 500 bytes.
    return SoundBuffer::Lock(Size() - first, bytes, audio1, bytes1, audio2, bytes2, flags);
  }
  return SoundBuffer::Lock(offset, bytes, audio1, bytes1, audio2, bytes2, flags);
}

HRESULT FakeSoundBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) {
  if (TakeFailure(host_->failPositionCalls)) return DSERR_INVALIDCALL;
  return SoundBuffer::GetCurrentPosition(play, write);
}

HRESULT FakeSoundBuffer::Play(uint32_t flags) {
  plays_.fetch_add(1);
  return SoundBuffer::Play(flags);
}

HRESULT FakeSoundBuffer::StartOutput() { return host_->playResult.load(); }

void FakeSoundBuffer::PutPlayCursor(uint32_t position) {
  uint32_t status = 0;
  GetStatus(&status);
  if (status & DSBSTATUS_PLAYING) {
    // a jump of the output's position: move forward to it, as far as the ring goes round
    uint32_t play = 0;
    SoundBuffer::GetCurrentPosition(&play, nullptr);
    // Adding Size() keeps the unsigned difference from going below zero: in a ring of 1000, from
    // 900 to 100 is 200 forward.
    AdvancePlayCursor((position % Size() + Size() - play) % Size());
  } else {
    SetCurrentPosition(position % Size());
  }
}

std::vector<uint8_t> FakeSoundBuffer::Contents() {
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  if (SoundBuffer::Lock(0, Size(), &p1, &n1, &p2, &n2, 0) != DS_OK) return {};
  std::vector<uint8_t> out(static_cast<uint8_t*>(p1), static_cast<uint8_t*>(p1) + n1);
  // Zero counts end the lock without writing anything back.
  Unlock(p1, 0, p2, 0);
  return out;
}

HRESULT FakeSoundDevice::SetCooperativeLevel(const VideoView*, uint32_t) { return host_->cooperativeResult.load(); }

HRESULT FakeSoundDevice::CreateSoundBuffer(const BufferDesc& desc, std::unique_ptr<SoundBuffer>* buffer) {
  if (!buffer) return DSERR_INVALIDPARAM;
  buffer->reset();
  if (const HRESULT injected = host_->createBufferResult.load(); injected != DS_OK) return injected;
  const HRESULT valid = ValidateBufferDesc(desc);
  if (valid != DS_OK) return valid;
  try {
    *buffer = std::make_unique<FakeSoundBuffer>(desc, host_);
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  return DS_OK;
}

DeviceFactory FakeSoundHost::Factory() {
  return [this](std::unique_ptr<SoundDevice>* device) -> HRESULT {
    if (const HRESULT injected = createDeviceResult.load(); injected != DS_OK) return injected;
    *device = std::make_unique<FakeSoundDevice>(this);
    devices_.fetch_add(1);
    return DS_OK;
  };
}

FakeSoundBuffer* FakeSoundHost::Buffer() {
  std::lock_guard<std::mutex> guard(lock_);
  return buffers_.empty() ? nullptr : buffers_.back();
}

void FakeSoundHost::ConsumeMilliseconds(uint32_t ms) {
  std::lock_guard<std::mutex> guard(lock_);
  // The product needs 64 bits: 176400 bytes per second times 30000 ms is over 2^32. Holding lock_
  // keeps a buffer from going away meanwhile, as its destructor waits in Remove.
  for (FakeSoundBuffer* b : buffers_) b->Consume(static_cast<uint32_t>(uint64_t{b->Desc().format->avgBytesPerSec} * ms / 1000));
}

size_t FakeSoundHost::LiveBuffers() {
  std::lock_guard<std::mutex> guard(lock_);
  return buffers_.size();
}

void FakeSoundHost::Add(FakeSoundBuffer* buffer) {
  std::lock_guard<std::mutex> guard(lock_);
  buffers_.push_back(buffer);
}

void FakeSoundHost::Remove(FakeSoundBuffer* buffer) {
  std::lock_guard<std::mutex> guard(lock_);
  std::erase(buffers_, buffer);
}

}  // namespace platform::dsound
