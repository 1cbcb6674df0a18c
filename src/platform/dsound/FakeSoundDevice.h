// A sound device for tests: its buffers play nothing, and the test moves their play cursor (as an
// output consuming the ring would) and makes their calls fail on demand. A FakeSoundHost, owned by
// the test, makes the devices, holds the failures to inject and knows the buffers that are alive.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/dsound/SoundDevice.h"

namespace platform::dsound {

class FakeSoundHost;

class FakeSoundBuffer : public SoundBuffer {
 public:
  FakeSoundBuffer(const BufferDesc& desc, FakeSoundHost* host);
  ~FakeSoundBuffer() override;

  HRESULT Lock(uint32_t offset, uint32_t bytes, void** audio1, uint32_t* bytes1, void** audio2, uint32_t* bytes2,
               uint32_t flags) override;
  HRESULT GetCurrentPosition(uint32_t* play, uint32_t* write) override;
  HRESULT Play(uint32_t flags) override;

  // The output consumed bytes (only while playing; false when stopped).
  bool Consume(uint32_t bytes) { return AdvancePlayCursor(bytes); }
  // Places the play cursor as the test wants, whether playing or not (no notifications).
  void PutPlayCursor(uint32_t position);
  void Lose() { MarkLost(); }
  // What the ring holds, as an output playing it at full volume would read it.
  std::vector<uint8_t> Contents();

  const BufferDesc& Desc() const { return desc_; }
  uint32_t PlayCalls() const { return plays_.load(); }

 protected:
  HRESULT StartOutput() override;

 private:
  FakeSoundHost* host_;
  BufferDesc desc_;
  WaveFormatEx format_;
  std::atomic<uint32_t> plays_{0};
};

class FakeSoundDevice : public SoundDevice {
 public:
  explicit FakeSoundDevice(FakeSoundHost* host) : host_(host) {}
  HRESULT SetCooperativeLevel(const VideoView* window, uint32_t level) override;
  HRESULT CreateSoundBuffer(const BufferDesc& desc, std::unique_ptr<SoundBuffer>* buffer) override;

 private:
  FakeSoundHost* host_;
};

class FakeSoundHost {
 public:
  FakeSoundHost() = default;
  FakeSoundHost(const FakeSoundHost&) = delete;
  FakeSoundHost& operator=(const FakeSoundHost&) = delete;

  // Makes FakeSoundDevices of this host; the host must outlive them and their buffers.
  DeviceFactory Factory();

  // Failures to inject: what the next calls return instead of succeeding.
  std::atomic<HRESULT> createDeviceResult{DS_OK};
  std::atomic<HRESULT> cooperativeResult{DS_OK};
  std::atomic<HRESULT> createBufferResult{DS_OK};
  std::atomic<HRESULT> playResult{DS_OK};
  std::atomic<uint32_t> failPositionCalls{0};  // so many GetCurrentPosition calls fail
  std::atomic<uint32_t> lostLocks{0};          // so many Lock calls report a lost buffer
  std::atomic<uint32_t> splitLocks{0};         // so many Lock calls hand back two regions

  // The buffer made last that is still alive, or null.
  FakeSoundBuffer* Buffer();
  // The output consumed ms of sound from every buffer that plays, each in its own format (an output
  // that keeps pace with a test's clock).
  void ConsumeMilliseconds(uint32_t ms);
  size_t LiveBuffers();
  uint32_t DevicesMade() const { return devices_.load(); }

 private:
  friend class FakeSoundBuffer;
  friend class FakeSoundDevice;
  void Add(FakeSoundBuffer* buffer);
  void Remove(FakeSoundBuffer* buffer);

  std::mutex lock_;
  std::vector<FakeSoundBuffer*> buffers_;
  std::atomic<uint32_t> devices_{0};
};

}  // namespace platform::dsound
