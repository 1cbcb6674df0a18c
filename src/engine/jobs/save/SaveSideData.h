// The side data of one saved file: the GPS fixes, G-sensor samples and image-quality records of all
// its recordings, gathered in memory with their frame numbers counted from the file's first frame, and
// written once behind the movie data when the file is closed.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "storage/recorder/RecorderData.h"

class PZAVICodec;
class PZCodecInstance;

class SaveSideData {
 public:
  // A new file: nothing gathered.
  void Clear();
  // Appends the recording's card blocks, their frame numbers raised by frameOffset (the frames the
  // file holds before it).
  void Gather(PZCodecInstance& recording, uint16_t frameOffset);
  // The headers' gain and reserved bytes, cleared at the file's first recording.
  void ClearHeaderFields();
  // "gps1", "gsrh" + "gsr1", "iqdh" + "iqd1", each only when something was gathered: 0, or -1 when a
  // chunk was not written whole. Empties the buffers.
  int Write(PZAVICodec& writer);

  uint32_t GpsBytes() const { return gps_.size; }
  uint32_t GSensorBytes() const { return gsensor_.size; }
  uint32_t IQBytes() const { return iq_.size; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  // A buffer the recording codecs grow with realloc.
  struct Buffer {
    std::unique_ptr<uint8_t, Free> data;
    uint32_t size = 0;
    void Append(PZCodecInstance& recording, uint16_t type, uint16_t frameOffset);
    void Clear() {
      data.reset();
      size = 0;
    }
  };

  Buffer gps_, gsensor_, iq_;
  std::array<uint8_t, GSENSOR_INFO::kSize> gsensorHeader_{};
  std::array<uint8_t, kIQHeaderSize> iqHeader_{};
};
