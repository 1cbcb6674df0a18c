/*
 * Text and outline share Put and differ only in the colour array they hand it.
 */
#include "engine/video/pixel/CPixelYUV422.h"

void CPixelYUV422::Put(const uint8_t* colour, uint8_t* yRow, uint8_t* uRow, uint8_t* vRow, int column, int x) const {
  const int frameColumn = x + column;
  yRow[frameColumn] = colour[0];
  if (!uRow || !vRow) return;  // a grey frame
  // With a shift of 1, frame columns 6 and 7 both land on chroma sample 3: 6 writes its U, 7 its
  // V.
  const int chroma = frameColumn >> m_chromaShiftX;
  if (m_chromaShiftX == 0) {
    uRow[chroma] = colour[1];
    vRow[chroma] = colour[2];
  } else if ((frameColumn & 1) == 0) {
    uRow[chroma] = colour[1];
  } else {
    vRow[chroma] = colour[2];
  }
}

void CPixelYUV422::PutForeground(uint8_t* yRow, uint8_t* uRow, uint8_t* vRow, int column, int x) {
  Put(m_text, yRow, uRow, vRow, column, x);
}

void CPixelYUV422::PutBackground(uint8_t* yRow, uint8_t* uRow, uint8_t* vRow, int column, int x) {
  Put(m_outline, yRow, uRow, vRow, column, x);
}

// One packed pixel has no neighbour to look at, so m_frameColumn must already hold its column.
void CPixelYUV422::SetForeground(uint8_t* pixel) {
  pixel[0] = m_text[0];
  pixel[1] = (m_frameColumn & 1) == 0 ? m_text[1] : m_text[2];
}
