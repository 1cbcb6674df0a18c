// The title overlay: renders a line of text into a one-bit mask and writes the text colour, with an
// optional one-pixel outline around the glyphs, straight into a decoded frame through the pixel writer
// of the frame's format. One object usually lives for one stamp (see TitleOverlay.h); an object that
// draws into many frames is prepared once and counts the frames against its start and end frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/video/COverlayFont.h"
#include "engine/video/PlanarImage.h"
#include "engine/video/TextMask.h"
#include "engine/video/pixel/CBasePixel.h"

// Pixel format codes of the frames the overlay draws into.
constexpr uint32_t kOverlayRGB8 = 1;
constexpr uint32_t kOverlayRGB555 = 2;
constexpr uint32_t kOverlayRGB565 = 3;
constexpr uint32_t kOverlayRGB24 = 4;
constexpr uint32_t kOverlayRGB32 = 5;
constexpr uint32_t kOverlayYUV422 = 6;

constexpr double kOverlayDefaultFrameRate = 25.0;

// The frame format handed to SetMediaFormat: a positive height means a bottom-up packed frame.
struct OverlayVideoFormat {
  int64_t frameDuration = 0;  // 100-nanosecond units; 0 keeps the frame rate
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitCount = 0;
};

// The fonts of the overlay's font styles.
LOGFONT OverlayFontForStyle(uint32_t style);

class COverlayController {
 public:
  COverlayController();
  virtual ~COverlayController();
  COverlayController(const COverlayController&) = delete;
  COverlayController& operator=(const COverlayController&) = delete;

  virtual void SetText(std::string_view text, uint32_t rotate, uint32_t outline);
  // Renders the mask in the style's font: 1 and prepared, or 0 (also without a writer).
  virtual uint32_t PrepareText(uint32_t fontStyle);
  virtual uint32_t Reset();
  virtual uint32_t CanRender() { return 1; }
  virtual void ComputeFrameRange();
  virtual void CreatePixelWriter();
  virtual uint32_t ResetFontAngle();
  virtual uint32_t IsFrameInRange();
  virtual uint32_t NextFrame();
  // Draws the mask into a planar frame (the layout of SetMediaFormat and SetPlaneLayout).
  virtual uint32_t Blend(uint8_t* y, uint8_t* u, uint8_t* v);
  // Draws the mask into a packed frame of the frame row length.
  virtual uint32_t Blend2(uint8_t* frame);

  uint8_t SetMediaFormat(const OverlayVideoFormat& format);
  void SetPixelFormatCode(uint32_t code);
  void SetTextColour(uint8_t r, uint8_t g, uint8_t b);
  void SetOutlineColour(uint8_t r, uint8_t g, uint8_t b);
  void SetPosition(int32_t x, int32_t y);
  uint32_t ProcessPlanar(uint8_t* y, uint8_t* u, uint8_t* v);
  uint32_t ProcessPacked(uint8_t* frame);
  bool RenderTextMask(uint32_t fontStyle);
  void SetTimes(double startSeconds, double endSeconds);
  void SetFont(const LOGFONT& font);
  LOGFONT GetFont() const { return m_font; }

  // The planes' own line sizes and chroma subsampling; without it a planar frame is taken as 4:2:2
  // lines of the frame width (luma) and half of it (chroma).
  void SetPlaneLayout(const PlanarImage& image);
  // The packed frame's own row length, for frames whose pitch is not the rounded width.
  void SetFrameRowLength(int32_t bytes) { m_nRowLength = bytes; }

  // Takes a mask rendered elsewhere (stored as RenderTextMask stores it) and counts as prepared, so that
  // one rendering can be drawn into many frames.
  void SetMask(TextMask mask);
  const TextMask& Mask() const { return m_mask; }
  bool IsPrepared() const { return m_bPrepared != 0; }
  CBasePixel* Writer() const { return m_pWriter.get(); }

 private:
  bool MaskInk(int textRow, int column) const { return m_mask.IsInk(m_mask.height - 1 - textRow, column); }
  void PlanarRows(int frameRow, uint8_t* y, uint8_t* u, uint8_t* v, uint8_t** rows) const;

  std::unique_ptr<CBasePixel> m_pWriter;
  uint32_t m_bPrepared = 0;
  uint32_t m_nDrawMode = 1;  // 1 writes the text colour, 0 inverts the pixels under the ink
  int32_t m_nFrameCounter = 0;
  double m_dStartTime = 0.0, m_dEndTime = -1.0;
  int32_t m_nStartFrame = 0, m_nEndFrame = -1;
  std::string m_strText;
  TextMask m_mask;
  uint8_t m_colour[3] = {0, 128, 0};
  int32_t m_nX = 0, m_nY = 0;
  LOGFONT m_font;
  uint32_t m_bFontSet = 0;
  uint32_t m_bRotate = 0;
  uint32_t m_bOutline = 0;
  uint32_t m_nFormatCode = 0;
  int32_t m_nFrameWidth = 0;
  int32_t m_nFrameHeight = 0;
  int32_t m_nRowLength = 0;
  uint16_t m_nBitCount = 0;
  uint32_t m_bBottomUp = 1;
  double m_dFrameRate = kOverlayDefaultFrameRate;
  // Planar layout
  int32_t m_nLumaStride = 0, m_nChromaStride = 0;
  int m_nChromaShiftX = 1, m_nChromaShiftY = 0;
  bool m_bHasChroma = true;
  bool m_bLayoutSet = false;
};
