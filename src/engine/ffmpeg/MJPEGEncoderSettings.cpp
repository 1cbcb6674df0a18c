/*
 * Chooses the output size and quantiser for each use of the encoder, then writes them with the
 * shared settings into a context that is not yet open. The caller takes an EncoderFrame from the
 * first function and passes it to the second.
 */
#include "engine/ffmpeg/MJPEGEncoderSettings.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

EncoderFrame EncoderFrameFor(EncoderUse use, int frameWidth, int frameHeight) {
  switch (use) {
    case EncoderUse::SnapshotOneChannel:
      // A 1280 x 480 frame gives 640 x 480; the minimum keeps a 240-line frame at 240 lines, so no
      // more lines are asked for than the frame has.
      return {frameWidth / 2, std::min(kSnapshotChannelLines, frameHeight), kSnapshotQuantiser};
    case EncoderUse::SnapshotFieldFrame:
      return {frameWidth, 2 * frameHeight, kSnapshotQuantiser};
    case EncoderUse::SaveFieldFrame:
      return {frameWidth, 2 * frameHeight, kSaveFieldQuantiser};
    case EncoderUse::SaveOneChannel:
      return {frameWidth / 2, frameHeight, kSaveChannelQuantiser};
  }
  return {};
}

bool SetMJPEGEncoderSettings(AVCodecContext* ctx, const EncoderFrame& frame) {
  if (!ctx) return false;
  ctx->codec_id = AV_CODEC_ID_MJPEG;
  ctx->codec_type = AVMEDIA_TYPE_VIDEO;
  ctx->bit_rate = 0;
  ctx->bits_per_coded_sample = kEncoderBitsPerCodedSample;
  ctx->flags |= AV_CODEC_FLAG_QSCALE;
  ctx->pix_fmt = AV_PIX_FMT_YUVJ422P;
  ctx->gop_size = kEncoderGopSize;
  ctx->time_base = AVRational{kEncoderTimeBaseNum, kEncoderTimeBaseDen};
  ctx->global_quality = kEncoderGlobalQuality;
  // Equal bounds leave the encoder a single quantiser to choose, whatever global_quality says.
  ctx->qmin = ctx->qmax = frame.quantiser;
  ctx->width = frame.width;
  ctx->height = frame.height;
  // A 1:1 aspect makes the encoder begin with the JFIF segment that the file writers expect.
  ctx->sample_aspect_ratio = AVRational{1, 1};
  // Since FFmpeg 5 the encoder computes optimal tables per frame unless told otherwise.
  return ctx->priv_data && av_opt_set(ctx->priv_data, "huffman", "default", 0) >= 0;
}
