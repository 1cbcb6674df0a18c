// A pixel writer: writes the overlay's text colour and outline colour into one pixel of a frame of one
// pixel format. Planar frames get row pointers (each at column 0 of its plane's row) and the pixel's
// column; packed frames get the pixel's address from PixelAddress.
#pragma once

#include <cstdint>

class CBasePixel {
 public:
  virtual ~CBasePixel() = default;

  // Text colour into a planar frame at frame column x + column.
  virtual void PutForeground(uint8_t* yRow, uint8_t* uRow, uint8_t* vRow, int column, int x) {}
  // Text colour into a packed frame.
  virtual void SetForeground(uint8_t* pixel) {}
  // Outline colour into a planar frame.
  virtual void PutBackground(uint8_t* yRow, uint8_t* uRow, uint8_t* vRow, int column, int x) {}
  // Outline colour into a packed frame.
  virtual void SetBackground(uint8_t* pixel) {}
  // Inverts the pixel's bytes.
  virtual void Invert(uint8_t* pixel);
  // Turns the colours into the writer's own form.
  virtual void PrepareColour() {}

  void SetForeground(uint8_t r, uint8_t g, uint8_t b);
  void SetBackground(uint8_t r, uint8_t g, uint8_t b);
  void SetBytesPerPixel(uint8_t n) { m_bytesPerPixel = n; }
  uint8_t BytesPerPixel() const { return m_bytesPerPixel; }
  // Keeps x + column as the pixel's frame column; the pixel's address in the row.
  uint8_t* PixelAddress(uint8_t* row, int column, int x);

 protected:
  uint8_t m_text[3] = {0, 0, 0};
  uint8_t m_outline[3] = {0, 0, 0};
  uint8_t m_bytesPerPixel = 1;
  int m_frameColumn = 0;
};
