// The frame descriptor through which one compressed video frame or one audio chunk travels from the
// recording player to the video context, the sound renderer and the snapshot code.
#pragma once

#include <cstdint>

// ftype: the kind of data a descriptor carries (the decoder a video frame is made for).
constexpr uint32_t ft_mjpeg = 8;
constexpr uint32_t ft_h264 = 28;
constexpr uint32_t ft_imaadpcm = 48;  // an audio chunk, PCM or IMA ADPCM alike

// GPS status of a video descriptor.
constexpr uint32_t kGpsNone = 0;       // no GPS information for this frame
constexpr uint32_t kGpsFix = 1;
constexpr uint32_t kGpsNoFix = 2;
constexpr uint32_t kGpsClearTrack = 3;  // clear the map track

struct _frame_t {
  uint8_t* fdata = nullptr;
  uint32_t fsize = 0;
  uint32_t ftype = 0;
  uint32_t speedCode = 0;  // the controller's speed code when the descriptor was made
  uint64_t time = 0;       // video: whole seconds since 1970; audio: the chunk's time stamp in ns
  uint32_t gpsStatus = kGpsNone;
  uint32_t frameNumber = 0;
  double latitude = 0;
  double longitude = 0;
  double speed = 0;   // km/h
  double course = 0;  // degrees
  // In the video context's stored copy: latitude ... course hold a fix of this frame's recording, the
  // one it reports or, for a frame between fixes, the last one reported (the player fills one
  // descriptor again and again). False before the recording's first fix. The context works it out.
  bool fixHeld = false;
  int32_t setupSize = 0;             // decoder set-up bytes; the recording player writes 0
  const uint8_t* setupData = nullptr;  // the recording player writes null
};
