// Y, U, V writer. Planar: the luma sample, and the pixel's chroma sample; where two neighbouring pixels
// share one chroma sample (horizontal subsampling by two) an even frame column writes U and an odd one
// V, so that an ink pair writes both between them. Packed (Y then U or V, two bytes a pixel): the same
// rule within the byte pair. The colours are (Y, U, V).
#pragma once

#include "engine/video/pixel/CBasePixel.h"

class CPixelYUV422 : public CBasePixel {
 public:
  using CBasePixel::SetBackground;
  using CBasePixel::SetForeground;

  void PutForeground(uint8_t* yRow, uint8_t* uRow, uint8_t* vRow, int column, int x) override;
  void SetForeground(uint8_t* pixel) override;
  void PutBackground(uint8_t* yRow, uint8_t* uRow, uint8_t* vRow, int column, int x) override;

  // log2 of the horizontal chroma subsampling of the planar frame (1 for 4:2:2 and 4:2:0, 0 for 4:4:4).
  void SetChromaShift(int shiftX) { m_chromaShiftX = shiftX; }

 private:
  void Put(const uint8_t* colour, uint8_t* yRow, uint8_t* uRow, uint8_t* vRow, int column, int x) const;
  int m_chromaShiftX = 1;
};
