// The recordings' codec ids mapped onto FFmpeg's codecs by name: the numbers the recorder and the player
// use (ft_mjpeg = 8) were FFmpeg's ids of an old release, and the same numbers name other codecs now.
#pragma once

#include <cstdint>

struct AVCodec;

// FFmpeg's name of the codec for a recording codec id, or null for an id the engine does not know.
const char* FFmpegCodecName(uint32_t codecId);

const AVCodec* FindDecoderFor(uint32_t codecId);
const AVCodec* FindEncoderFor(uint32_t codecId);
