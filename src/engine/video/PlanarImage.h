// The planes of a decoded picture as the overlay and the date stamp draw into them: 8-bit samples, a
// luma plane and, unless the picture is grey, two chroma planes subsampled by the given shifts. Every
// row step is the plane's own line size, never one derived from the width.
#pragma once

#include <cstdint>

struct PlanarImage {
  uint8_t* planes[3] = {nullptr, nullptr, nullptr};
  int strides[3] = {0, 0, 0};
  int width = 0;   // visible luma columns
  int height = 0;  // luma rows
  int chromaShiftX = 1;  // log2 of the horizontal chroma subsampling (1 for 4:2:2 and 4:2:0)
  int chromaShiftY = 0;  // log2 of the vertical chroma subsampling (1 for 4:2:0)
  bool hasChroma = true;  // false for a grey picture: only planes[0] exists

  int ChromaRows() const { return hasChroma ? -((-height) >> chromaShiftY) : 0; }
  int ChromaColumns() const { return hasChroma ? -((-width) >> chromaShiftX) : 0; }
};
