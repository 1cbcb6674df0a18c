/*
 * Creates or reuses swscale contexts, translating the yuvj formats into a plain format plus a
 * full-range flag. CreateScaler is CachedScaler without an old context, so both follow the same
 * path: translate, check support, get the context, then set the ranges.
 */
#include "engine/ffmpeg/Scaler.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace {

struct RangedFormat {
  AVPixelFormat format;
  bool fullRange;
};

// YUVJ422P, for example, becomes YUV422P with true; false means only that no range is forced, not
// that the picture is limited range.
RangedFormat Plain(int format) {
  switch (format) {
    case AV_PIX_FMT_YUVJ420P:
      return {AV_PIX_FMT_YUV420P, true};
    case AV_PIX_FMT_YUVJ422P:
      return {AV_PIX_FMT_YUV422P, true};
    case AV_PIX_FMT_YUVJ444P:
      return {AV_PIX_FMT_YUV444P, true};
    case AV_PIX_FMT_YUVJ440P:
      return {AV_PIX_FMT_YUV440P, true};
    case AV_PIX_FMT_YUVJ411P:
      return {AV_PIX_FMT_YUV411P, true};
    default:
      // Grey and RGB pictures of a JPEG are full range already.
      return {static_cast<AVPixelFormat>(format), false};
  }
}

void SetRanges(SwsContext* sws, bool srcFull, bool dstFull) {
  int* invTable = nullptr;
  int* table = nullptr;
  int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
  // The setter takes all values at once, so the current ones are read first and handed back, with
  // only the forced ranges changed to 1.
  if (sws_getColorspaceDetails(sws, &invTable, &srcRange, &table, &dstRange, &brightness, &contrast, &saturation) < 0)
    return;
  sws_setColorspaceDetails(sws, invTable, srcFull ? 1 : srcRange, table, dstFull ? 1 : dstRange, brightness, contrast,
                           saturation);
}

}  // namespace

SwsContext* CreateScaler(int srcWidth, int srcHeight, int srcFormat, int dstWidth, int dstHeight, int dstFormat,
                         int flags) {
  return CachedScaler(nullptr, srcWidth, srcHeight, srcFormat, dstWidth, dstHeight, dstFormat, flags);
}

SwsContext* CachedScaler(SwsContext* old, int srcWidth, int srcHeight, int srcFormat, int dstWidth, int dstHeight,
                         int dstFormat, int flags) {
  const RangedFormat src = Plain(srcFormat), dst = Plain(dstFormat);
  if (!sws_isSupportedInput(src.format) || !sws_isSupportedOutput(dst.format)) {
    // The old context is consumed on this path too, so a caller must replace its pointer with the
    // result, even when that is null.
    sws_freeContext(old);
    return nullptr;
  }
  SwsContext* sws = sws_getCachedContext(old, srcWidth, srcHeight, src.format, dstWidth, dstHeight, dst.format, flags,
                                         nullptr, nullptr, nullptr);
  if (sws && (src.fullRange || dst.fullRange)) SetRanges(sws, src.fullRange, dst.fullRange);
  return sws;
}
