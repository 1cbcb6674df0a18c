// The Motion-JPEG encoder settings that the snapshot writer and the save-as-AVI job write into an
// encoder context before opening it, so that both produce the same kind of frame. The quantiser is fixed
// by equal bounds (qmin = qmax); the Huffman tables are the standard ones, which the JPEG file writers
// replace by their own copy of the same tables.
#pragma once

#include <cstdint>

struct AVCodecContext;

constexpr int kSnapshotQuantiser = 1;
constexpr int kSaveFieldQuantiser = 3;
constexpr int kSaveChannelQuantiser = 1;
constexpr int kEncoderGopSize = 12;
constexpr int kEncoderBitsPerCodedSample = 24;
constexpr int kEncoderTimeBaseNum = 33333;
constexpr int kEncoderTimeBaseDen = 1000000;
constexpr int kEncoderGlobalQuality = 0x7FFF;
constexpr int kSnapshotChannelLines = 480;

// The uses of the encoder and the frame each one makes from a decoded recording frame.
enum class EncoderUse {
  SnapshotOneChannel,  // one camera of a side-by-side frame shown alone
  SnapshotFieldFrame,  // a half-height field frame doubled in height
  SaveFieldFrame,
  SaveOneChannel,  // one camera of a 1280 x 480 frame
};

struct EncoderFrame {
  int width = 0;
  int height = 0;
  int quantiser = 0;
};

EncoderFrame EncoderFrameFor(EncoderUse use, int frameWidth, int frameHeight);

// Writes the settings into a context made by FFCodec::InitEncoder (before FFCodec::OpenEncoder). False
// when the encoder refuses its Huffman option.
bool SetMJPEGEncoderSettings(AVCodecContext* ctx, const EncoderFrame& frame);
