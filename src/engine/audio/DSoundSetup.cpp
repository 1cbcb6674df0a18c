/*
 * Opens a DirectSound device and makes on it a PCM ring with one notification a block.
 * OpenSoundDevice comes first, since CreateStreamBuffer gives null without a device. Both pass
 * ownership to the caller and drop a half-made object on failure, so a non-null result is fully
 * set up. The event stays the caller's and has to outlive the buffer that signals it.
 */
#include "engine/audio/DSoundSetup.h"

#include <vector>

#include "platform/Trace.h"

using namespace platform::dsound;

namespace {

// The buffer's capabilities: positions readable at once, sound kept when the window loses the focus,
// position notifications, volume and frequency control, mixed in software.
constexpr uint32_t kStreamBufferFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLPOSITIONNOTIFY |
                                        DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY | DSBCAPS_LOCSOFTWARE;
// Pins the combined value at compile time. SetNotificationPositions depends on the position-notify
// flag and SetVolume on the volume flag, so a dropped flag would make those calls fail.
static_assert(kStreamBufferFlags == 0x181A8);

// Only logs, success included; the caller decides from hr itself.
void TraceCreateResult(HRESULT hr) {
  switch (hr) {
    case DS_OK:
      KRB_TRACE("DirectSound: create buffer ok\n");
      break;
    case DSERR_ALLOCATED:
      KRB_TRACE("DirectSound: resources, such as a priority level, were already in use by another caller\n");
      break;
    case DSERR_BADFORMAT:
      KRB_TRACE("DirectSound: wave format is not supported\n");
      break;
    case DSERR_BUFFERTOOSMALL:
      KRB_TRACE("DirectSound: buffer size is not great enough to enable effects processing\n");
      break;
    case DSERR_CONTROLUNAVAIL:
      KRB_TRACE("DirectSound: the buffer control (volume, pan, and so on) requested by the caller is not available\n");
      break;
    case DSERR_DS8_REQUIRED:
      KRB_TRACE(
          "DirectSound: a DirectSound object of class CLSID_DirectSound8 or later is required for the requested "
          "functionality\n");
      break;
    case DSERR_INVALIDCALL:
      KRB_TRACE("DirectSound: this function is not valid for the current state of this object\n");
      break;
    case DSERR_INVALIDPARAM:
      KRB_TRACE("DirectSound: an invalid parameter was passed to the returning function\n");
      break;
    case DSERR_NOAGGREGATION:
      KRB_TRACE("DirectSound: the object does not support aggregation\n");
      break;
    case DSERR_OUTOFMEMORY:
      KRB_TRACE(
          "DirectSound: the DirectSound subsystem could not allocate sufficient memory to complete the caller's "
          "request\n");
      break;
    case DSERR_UNSUPPORTED:
      KRB_TRACE("DirectSound: the function called is not supported at this time\n");
      break;
    case DSERR_UNINITIALIZED:
      KRB_TRACE(
          "DirectSound: the IDirectSound8::Initialize() method has not been called or has not been called "
          "successfully before other methods were called\n");
      break;
    default:
      KRB_TRACE("DirectSound: create buffer failed with 0x%08x\n", static_cast<unsigned>(hr));
      break;
  }
}

}  // namespace

std::unique_ptr<SoundDevice> OpenSoundDevice(const DeviceFactory& factory, const platform::VideoView* window) {
  std::unique_ptr<SoundDevice> device;
  // The order matters: the device is tested before it is used, and a success code without a device
  // counts as failure. A device that refuses the priority level is released on return.
  if (factory(&device) != DS_OK || !device || device->SetCooperativeLevel(window, DSSCL_PRIORITY) != DS_OK) {
    KRB_TRACE("DirectSound: DirectSoundCreate8 cannot create DirectSound Object!\n");
    return nullptr;
  }
  return device;
}

std::unique_ptr<SoundBuffer> CreateStreamBuffer(SoundDevice* device, uint16_t channels, uint32_t rate, uint16_t bits,
                                                uint32_t blockSize, uint32_t blockCount, platform::Event* event) {
  std::unique_ptr<SoundBuffer> buffer;
  if (!device) {
    // No call was made here, so a fitting code is passed to give this case a diagnostic line too.
    TraceCreateResult(DSERR_UNINITIALIZED);
    return nullptr;
  }
  WaveFormatEx format;
  format.formatTag = WAVE_FORMAT_PCM;
  format.channels = channels;
  format.samplesPerSec = rate;
  format.bitsPerSample = bits;
  // 16-bit mono gives 2 bytes a frame, and so 16160 bytes a second at 8080 Hz; PCM needs both
  // fields to agree with the depth, channels and rate.
  format.blockAlign = static_cast<uint16_t>(bits / 8 * channels);
  format.avgBytesPerSec = format.blockAlign * rate;
  BufferDesc desc;
  desc.flags = kStreamBufferFlags;
  desc.bufferBytes = blockSize * blockCount;
  // desc only points at format, which therefore has to stay alive until CreateSoundBuffer returns.
  desc.format = &format;
  const HRESULT hr = device->CreateSoundBuffer(desc, &buffer);
  TraceCreateResult(hr);
  if (hr != DS_OK || !buffer) return nullptr;

  std::vector<PositionNotify> positions(blockCount);
  // Blocks of 16160 bytes give 8080, 24240 and so on up to 961520 for the sixtieth, ascending and
  // inside the buffer. They share one event, so a signal does not tell which block was reached.
  for (uint32_t i = 0; i < blockCount; ++i) positions[i] = {blockSize * i + blockSize / 2, event};
  if (buffer->SetNotificationPositions(blockCount, positions.data()) != DS_OK) {
    KRB_TRACE("DirectSound: SetNotificationPositions() failed\n");
    // A buffer without its notifications is not handed out; the unique_ptr releases it here.
    return nullptr;
  }
  return buffer;
}
