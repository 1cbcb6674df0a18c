// The recording writer's interface; AVIEnc is its only implementation.
#pragma once

#include <cstdint>
#include <string>

#include "storage/avi/MediaFrame.h"

// The codec record of the video stream: the save job passes "MJPG", "MJPG", 3.
struct AVIEncCodec {
  char fccHandler[4];
  char compression[4];
  uint32_t bytesPerPixel;
};

// Encipherment asked of the writer: cipher type 0 (none) or 1 (RC5), the key (at most 63 characters)
// and the hint shown to whoever is asked for the key (UTF-16, NUL-terminated, kept as given).
struct AVIEncOption {
  uint32_t cipherType;
  char key[64];
  char16_t hint[128];
};

class MediaEncoderInstance {
 public:
  // fileName: UTF-8; empty counts as none. The two words have no effect; they keep the call's shape.
  // 0 opened, 1 failed.
  virtual int Open(const std::string& fileName, uint32_t unused1, const VideoFormat& video,
                   const AVIEncCodec& codec, uint32_t framesPerSecond, const AudioFormat& audio,
                   uint32_t unused2, const AVIEncOption* option) = 0;
  virtual int WriteVideo(const MediaFrame* frame) = 0;   // 0, or -1
  virtual int WriteAudio(const MediaPacket* packet) = 0;  // 0, or -1
  virtual int Finish() = 0;
  virtual int Close() = 0;
  virtual bool IsOpen() = 0;

 protected:
  ~MediaEncoderInstance() = default;
};
