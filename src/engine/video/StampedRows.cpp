/*
 * Draws the date stamp on a private copy of a picture's bottom rows and scales the picture in two
 * slices, leaving the decoder's frame untouched. Stamp fills rows_ and records in first_ where the
 * copy begins; Scale relies on both, so it may only follow a Stamp that returned true for the same
 * picture.
 */
#include "engine/video/StampedRows.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "engine/video/DateStamp.h"

namespace {

constexpr int kPlanes = 3;

// 8-bit planar YUV whose chroma rows belong each to one luma row: its bottom rows can be copied and
// stamped on their own.
const AVPixFmtDescriptor* RowWiseLayout(int format) {
  const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
  // A vertical chroma shift of 0 gives every luma row its own chroma row, as in 4:2:2. 4:2:0 fails
  // that test, and grey or alpha formats fail the component count.
  if (!layout || layout->log2_chroma_h != 0 || (layout->flags & AV_PIX_FMT_FLAG_PLANAR) == 0 ||
      layout->nb_components != kPlanes)
    return nullptr;
  return layout;
}

}  // namespace

// av_frame_free clears the pointer it is given, which here is just the local parameter.
void StampedRows::FrameFree::operator()(AVFrame* f) const { av_frame_free(&f); }

StampedRows::StampedRows() = default;
StampedRows::~StampedRows() = default;

bool StampedRows::Stamp(const AVFrame* picture, const TextMask& mask) {
  if (!picture || av_frame_is_writable(const_cast<AVFrame*>(picture))) return false;
  const AVPixFmtDescriptor* layout = RowWiseLayout(picture->format);
  if (!layout) return false;
  // The buffer is reused from frame to frame, and replaced when the size or format changes or when
  // something else still holds a reference to it.
  if (!rows_ || rows_->width != picture->width || rows_->height != picture->height ||
      rows_->format != picture->format || !av_frame_is_writable(rows_.get())) {
    rows_.reset(av_frame_alloc());
    if (!rows_) return false;
    rows_->format = picture->format;
    rows_->width = picture->width;
    rows_->height = picture->height;
    if (av_frame_get_buffer(rows_.get(), 0) < 0) {
      rows_.reset();
      return false;
    }
  }
  // A picture with no more rows than the stamp area starts at 0: it is copied whole and Scale
  // makes a single slice.
  first_ = std::max(0, picture->height - kStampRowsAboveBottom);
  for (int c = 0; c < kPlanes; ++c) {
    const int bytes = c == 0 ? picture->width : AV_CEIL_RSHIFT(picture->width, layout->log2_chroma_w);
    // Rows are copied one at a time because the two frames may have different line sizes. Rows
    // above first_ are never filled in the copy and must not be read.
    for (int row = first_; row < picture->height; ++row)
      std::memcpy(rows_->data[c] + static_cast<ptrdiff_t>(row) * rows_->linesize[c],
                  picture->data[c] + static_cast<ptrdiff_t>(row) * picture->linesize[c], static_cast<size_t>(bytes));
  }
  BurnDateStamps(rows_.get(), mask);
  return true;
}

int StampedRows::Scale(SwsContext* scaler, const AVFrame* picture, uint8_t* const dst[], const int dstStride[]) const {
  const int height = picture->height;
  int lines = 0;
  // The slices must go to the scaler in order, top first. Both calls pass the same dst, as
  // sws_scale finds the output position from the slice's start row.
  if (first_ > 0) lines = sws_scale(scaler, picture->data, picture->linesize, 0, first_, dst, dstStride);
  if (first_ < height) {
    const uint8_t* rows[4] = {};
    // sws_scale expects pointers to the slice's first row, not the plane's. The same row number
    // serves chroma because Stamp accepts only full-height chroma.
    for (int c = 0; c < kPlanes; ++c) rows[c] = rows_->data[c] + static_cast<ptrdiff_t>(first_) * rows_->linesize[c];
    lines += sws_scale(scaler, rows, rows_->linesize, first_, height - first_, dst, dstStride);
  }
  return lines;
}
