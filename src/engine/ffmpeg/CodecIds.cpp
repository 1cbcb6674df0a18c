/*
 * Turns a recording's codec id into an FFmpeg decoder or encoder through one shared name table, so
 * an id outside that table gives null before FFmpeg is asked.
 */
#include "engine/ffmpeg/CodecIds.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "engine/queue/Frame.h"

const char* FFmpegCodecName(uint32_t codecId) {
  switch (codecId) {
    case ft_mjpeg:
      return "mjpeg";
    case ft_h264:
      return "h264";
    default:
      return nullptr;
  }
}

const AVCodec* FindDecoderFor(uint32_t codecId) {
  const char* name = FFmpegCodecName(codecId);
  return name ? avcodec_find_decoder_by_name(name) : nullptr;
}

const AVCodec* FindEncoderFor(uint32_t codecId) {
  const char* name = FFmpegCodecName(codecId);
  return name ? avcodec_find_encoder_by_name(name) : nullptr;
}
