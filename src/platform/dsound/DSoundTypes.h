// The vocabulary of our stand-in for the sound interface the engine was written for: result codes,
// buffer capability and play flags, the wave format and buffer description records and the
// position notification record. The values are ours; only the names and meanings are the interface's.
#pragma once

#include <cstdint>

namespace platform {
class Event;
class VideoView;
}

namespace platform::dsound {

using HRESULT = int32_t;

constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_ALLOCATED = -10;
constexpr HRESULT DSERR_BADFORMAT = -11;
constexpr HRESULT DSERR_BUFFERTOOSMALL = -12;
constexpr HRESULT DSERR_CONTROLUNAVAIL = -13;
constexpr HRESULT DSERR_DS8_REQUIRED = -14;
constexpr HRESULT DSERR_INVALIDCALL = -15;
constexpr HRESULT DSERR_INVALIDPARAM = -16;
constexpr HRESULT DSERR_NOAGGREGATION = -17;
constexpr HRESULT DSERR_OUTOFMEMORY = -18;
constexpr HRESULT DSERR_UNSUPPORTED = -19;
constexpr HRESULT DSERR_UNINITIALIZED = -20;
constexpr HRESULT DSERR_BUFFERLOST = -21;
constexpr HRESULT DSERR_NODRIVER = -22;

// Buffer capabilities (the description's flags).
constexpr uint32_t DSBCAPS_LOCSOFTWARE = 0x8;
constexpr uint32_t DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x80;
constexpr uint32_t DSBCAPS_CTRLPOSITIONNOTIFY = 0x100;
constexpr uint32_t DSBCAPS_GLOBALFOCUS = 0x8000;
constexpr uint32_t DSBCAPS_GETCURRENTPOSITION2 = 0x10000;

constexpr uint32_t DSBPLAY_LOOPING = 0x1;

constexpr uint32_t DSBSTATUS_PLAYING = 0x1;
constexpr uint32_t DSBSTATUS_BUFFERLOST = 0x2;
constexpr uint32_t DSBSTATUS_LOOPING = 0x4;

constexpr uint32_t DSSCL_PRIORITY = 2;

constexpr int32_t DSBVOLUME_MAX = 0;       // hundredths of a decibel: full volume
constexpr int32_t DSBVOLUME_MIN = -10000;  // silent

constexpr uint32_t DSBFREQUENCY_MIN = 100;
constexpr uint32_t DSBFREQUENCY_MAX = 200000;
constexpr uint32_t DSBSIZE_MIN = 4;
constexpr uint32_t DSBSIZE_MAX = 0x0FFFFFFF;

constexpr uint16_t WAVE_FORMAT_PCM = 1;

struct WaveFormatEx {
  uint16_t formatTag = WAVE_FORMAT_PCM;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;
};

constexpr uint32_t kBufferDescSize = 36;

struct BufferDesc {
  uint32_t size = kBufferDescSize;
  uint32_t flags = 0;
  uint32_t bufferBytes = 0;
  const WaveFormatEx* format = nullptr;
  // The 3-D algorithm is always the default one; nothing here mixes in space.
};

// Signal event when the play cursor passes offset.
struct PositionNotify {
  uint32_t offset = 0;
  Event* event = nullptr;
};

}  // namespace platform::dsound
