/*
 * Describes an FFmpeg frame as plain plane pointers, strides and chroma shifts, and moves such a
 * description to a new top-left corner. No pixels are copied at either step, so a result is usable
 * only as long as the frame's buffers are.
 */
#include "engine/ffmpeg/FramePlanes.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

std::optional<PlanarImage> PlanarImageOf(const AVFrame* frame) {
  if (!frame || frame->width <= 0 || frame->height <= 0) return std::nullopt;
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
  if (!desc || (desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM |
                               AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BE)))
    return std::nullopt;
  const bool grey = desc->nb_components == 1;
  const bool planarYuv = (desc->flags & AV_PIX_FMT_FLAG_PLANAR) && desc->nb_components >= 3;
  if (!grey && !planarYuv) return std::nullopt;
  const int planes = grey ? 1 : 3;
  for (int c = 0; c < planes; ++c) {
    // Each component must fill its own plane with one byte per sample; this turns away interleaved
    // chroma and deeper samples, for which the byte arithmetic of CropPlanarImage would be wrong.
    const AVComponentDescriptor& comp = desc->comp[c];
    if (comp.depth != 8 || comp.step != 1 || comp.plane != c || comp.offset != 0 || comp.shift != 0)
      return std::nullopt;
    if (!frame->data[c] || frame->linesize[c] <= 0) return std::nullopt;
  }
  PlanarImage image;
  image.width = frame->width;
  image.height = frame->height;
  image.hasChroma = !grey;
  image.chromaShiftX = grey ? 0 : desc->log2_chroma_w;
  image.chromaShiftY = grey ? 0 : desc->log2_chroma_h;
  for (int c = 0; c < planes; ++c) {
    image.planes[c] = frame->data[c];
    image.strides[c] = frame->linesize[c];
  }
  return image;
}

std::optional<PlanarImage> CropPlanarImage(const PlanarImage& image, int top, int left) {
  if (top < 0 || left < 0 || top >= image.height || left >= image.width) return std::nullopt;
  PlanarImage cropped = image;
  cropped.width = image.width - left;
  cropped.height = image.height - top;
  cropped.planes[0] = image.planes[0] + static_cast<ptrdiff_t>(top) * image.strides[0] + left;
  if (image.hasChroma) {
    // Chroma offsets round down: in 4:2:0 (both shifts 1), top 3 and left 5 move luma by 3 rows
    // and 5 bytes, but chroma by 1 row and 2 bytes. Strides stay those of the full picture.
    const ptrdiff_t rows = top >> image.chromaShiftY, columns = left >> image.chromaShiftX;
    for (int c = 1; c < 3; ++c) cropped.planes[c] = image.planes[c] + rows * image.strides[c] + columns;
  }
  return cropped;
}
