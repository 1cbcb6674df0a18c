// The date stamp of a field frame drawn without copying the whole decoded picture. The decoder keeps a
// reference to the picture it hands out, so stamping the picture itself would first copy all of it into
// a new buffer, every frame; only the rows the stamp draws on (from kStampRowsAboveBottom above the
// bottom down) are copied into a picture of the same size, stamped there, and the scaler reads the rows
// above them from the decoder's picture: two slices, top to bottom, make the same picture as all rows
// given at once.
#pragma once

#include <memory>

struct AVFrame;
struct SwsContext;
struct TextMask;

class StampedRows {
 public:
  StampedRows();
  ~StampedRows();
  StampedRows(const StampedRows&) = delete;
  StampedRows& operator=(const StampedRows&) = delete;

  // Copies the stamped rows of picture and draws the stamp on the copy: false, with nothing drawn, for a
  // picture that may be stamped in place (it is writable) or whose layout shares chroma rows between
  // luma rows (it is stamped on a whole copy instead), or when there is no memory for the copy.
  bool Stamp(const AVFrame* picture, const TextMask& mask);

  // Scales picture through scaler into dst, the rows the last Stamp copied read from its stamped copy:
  // the lines the scaler wrote. Only for the picture that Stamp has just stamped.
  int Scale(SwsContext* scaler, const AVFrame* picture, uint8_t* const dst[], const int dstStride[]) const;

 private:
  struct FrameFree {
    void operator()(AVFrame* f) const;
  };
  std::unique_ptr<AVFrame, FrameFree> rows_;
  int first_ = 0;  // the first row copied
};
