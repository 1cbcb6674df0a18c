// The decoder interface of a recording: formats, video frames and audio chunks with their time stamps,
// raw chunks, seeking, frame rate, frame count and position. AVIDec is its implementation.
#pragma once

#include <cstdint>
#include <string>

#include "storage/avi/MediaFrame.h"

// The 16-byte audio format record of the "auds" "strf" chunk (the published WAVEFORMAT plus bits).
#pragma pack(push, 1)
struct WaveFormat {
  uint16_t formatTag;  // 1 PCM, 17 IMA ADPCM
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
};
#pragma pack(pop)
static_assert(sizeof(WaveFormat) == 16);

// One raw data chunk of the movie data.
struct AVIChunk {
  uint32_t id;    // the four characters as one number, the first in the most significant byte
  uint32_t size;  // bytes of chunk data (a trailer lies behind them in the buffer, outside size)
  uint8_t* data;
  uint32_t capacity;  // bytes the data buffer holds
};

class MediaDecoderInstance {
 public:
  virtual ~MediaDecoderInstance() = default;

  virtual int Open(const std::string& name, bool parse) = 0;  // 0 opened, 1 failed
  virtual bool IsOpen() = 0;
  virtual void Close() = 0;
  virtual const VideoFormat* GetVideoFormat() = 0;
  virtual const AudioFormat* GetAudioFormat() = 0;
  virtual const WaveFormat* GetStreamInfo() = 0;
  virtual AVIChunk* ReadNextChunk(AVIChunk** chunk) = 0;
  virtual AVIChunk* ReadChunk(AVIChunk** chunk, uint32_t entry) = 0;
  virtual void FreeChunk(AVIChunk* chunk) = 0;
  virtual MediaFrame* ReadVideoInto(MediaFrame* frame, uint32_t skip) = 0;
  virtual MediaFrame* ReadVideo(MediaFrame** frame, uint32_t skip) = 0;
  virtual MediaFrame* ReadVideoAlloc(uint32_t skip) = 0;
  virtual MediaFrame* ReadNextVideo(MediaFrame** frame) = 0;
  virtual MediaPacket* ReadAudioInto(MediaPacket* packet) = 0;
  virtual MediaPacket* ReadAudio(MediaPacket** packet) = 0;
  virtual MediaPacket* ReadAudioAlloc() = 0;
  virtual void FreeVideo(MediaFrame* frame) = 0;
  virtual void FreeAudio(MediaPacket* packet) = 0;
  virtual int64_t GetDuration() = 0;  // one frame period in nanoseconds
  virtual uint32_t GetFps() = 0;
  virtual uint32_t GetFrameCount() = 0;
  virtual int32_t SeekVideo(uint32_t target, uint32_t flag) = 0;
  virtual int32_t SeekVideoSync(uint32_t target) = 0;
  virtual int64_t GetCurrentTime() = 0;
  virtual uint32_t GetCurrentFrame() = 0;
  virtual const std::string& GetFileName() = 0;
};
