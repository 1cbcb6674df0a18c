#include "platform/dsound/SdlSoundDevice.h"

#include <SDL.h>

#include <mutex>
#include <new>

#include "platform/Trace.h"

namespace platform::dsound {
namespace {

// About 20 ms of sound per callback at 44.1 kHz; SDL wants a power of two.
constexpr Uint16 kCallbackSamples = 1024;

// SDL would otherwise take SIGINT and SIGTERM for its own quit event, which nothing here reads: the
// process could then no longer be ended by them (a hung test outliving ctest's time-out).
bool InitAudioSubsystem() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

class SdlSoundBuffer : public SoundBuffer {
 public:
  explicit SdlSoundBuffer(const BufferDesc& desc) : SoundBuffer(desc) {}

  ~SdlSoundBuffer() override {
    if (device_) SDL_CloseAudioDevice(device_);  // waits for the audio thread before the ring goes
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Init() {
    subsystem_ = InitAudioSubsystem();
    return subsystem_;
  }

 protected:
  HRESULT StartOutput() override {
    if (!device_) {
      SDL_AudioSpec want{};
      want.freq = static_cast<int>(Format().samplesPerSec);
      want.format = Format().bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
      want.channels = static_cast<Uint8>(Format().channels);
      want.samples = kCallbackSamples;
      want.callback = &SdlSoundBuffer::Callback;
      want.userdata = this;
      SDL_AudioSpec have{};
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to what the device takes
      if (!device_) {
        KRB_TRACE("dsound: SDL_OpenAudioDevice failed: %s\n", SDL_GetError());
        return DSERR_NODRIVER;
      }
      // what SDL has taken but not yet played lies between the two cursors
      SetWriteLead(static_cast<uint32_t>(have.samples) * Format().blockAlign);
    }
    SDL_PauseAudioDevice(device_, 0);
    return DS_OK;
  }

  void StopOutput() override {
    if (device_) SDL_PauseAudioDevice(device_, 1);
  }

 private:
  static void Callback(void* self, Uint8* stream, int len) {
    static_cast<SdlSoundBuffer*>(self)->Render(stream, static_cast<uint32_t>(len));
  }

  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
};

}  // namespace

std::unique_ptr<SdlSoundDevice> SdlSoundDevice::Open() {
  if (!InitAudioSubsystem()) {
    KRB_TRACE("dsound: no SDL audio: %s\n", SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<SdlSoundDevice>(new SdlSoundDevice());
}

SdlSoundDevice::~SdlSoundDevice() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

HRESULT SdlSoundDevice::SetCooperativeLevel(const VideoView*, uint32_t) { return DS_OK; }

HRESULT SdlSoundDevice::CreateSoundBuffer(const BufferDesc& desc, std::unique_ptr<SoundBuffer>* buffer) {
  if (!buffer) return DSERR_INVALIDPARAM;
  buffer->reset();
  const HRESULT valid = ValidateBufferDesc(desc);
  if (valid != DS_OK) return valid;
  std::unique_ptr<SdlSoundBuffer> made;
  try {
    made = std::make_unique<SdlSoundBuffer>(desc);
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  if (!made->Init()) return DSERR_UNINITIALIZED;
  *buffer = std::move(made);
  return DS_OK;
}

namespace {
std::mutex& OverrideLock() {
  static std::mutex lock;
  return lock;
}
DeviceFactory& Override() {
  static DeviceFactory factory;
  return factory;
}
}  // namespace

void SetDefaultDeviceOverride(DeviceFactory factory) {
  std::lock_guard<std::mutex> guard(OverrideLock());
  Override() = std::move(factory);
}

HRESULT DirectSoundCreate8(std::unique_ptr<SoundDevice>* device) {
  if (!device) return DSERR_INVALIDPARAM;
  DeviceFactory factory;
  {
    std::lock_guard<std::mutex> guard(OverrideLock());
    factory = Override();
  }
  if (factory) return factory(device);
  std::unique_ptr<SdlSoundDevice> opened = SdlSoundDevice::Open();
  if (!opened) return DSERR_NODRIVER;
  *device = std::move(opened);
  return DS_OK;
}

}  // namespace platform::dsound
