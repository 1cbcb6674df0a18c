/*
 * Draws a line of text, held as a one-bit mask, into planar or packed video frames through a pixel
 * writer chosen by format code. SetPixelFormatCode has to come before PrepareText or SetMask,
 * because an object without a writer does not count as prepared. ProcessPlanar and ProcessPacked
 * then take one frame per call: they check the prepared flag and the frame range, blend the mask,
 * and step the frame counter they share with ComputeFrameRange's limits.
 */
#include "engine/video/COverlayController.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/video/pixel/CPixelRGB24.h"
#include "engine/video/pixel/CPixelRGB32.h"
#include "engine/video/pixel/CPixelRGB555.h"
#include "engine/video/pixel/CPixelRGB565.h"
#include "engine/video/pixel/CPixelRGB8.h"
#include "engine/video/pixel/CPixelYUV422.h"

namespace {

constexpr const char* kOverlayFace = "Arial";
// Frame durations count 100-nanosecond units, so a duration of 400000 gives 10000000 / 400000 = 25
// frames per second.
constexpr double kHundredNanosecondsPerSecond = 10'000'000.0;

struct StyleFont {
  int32_t height, width, weight;
};

// The heights are positive, which COverlayFont::Create takes as the height of the whole character
// cell, and the widths are average character widths. An unknown style, 0 included, gets the
// default font.
StyleFont FontOfStyle(uint32_t style) {
  switch (style) {
    case 1:
      return {20, 18, 600};
    case 2:
      return {70, 30, 600};
    case 3:
      return {18, 18, 600};
    case 4:
      return {35, 20, 600};
    default:
      return {16, 14, 500};
  }
}

}  // namespace

LOGFONT OverlayFontForStyle(uint32_t style) {
  const StyleFont s = FontOfStyle(style);
  LOGFONT font;
  font.lfHeight = s.height;
  font.lfWidth = s.width;
  font.lfWeight = s.weight;
  font.lfFaceName = kOverlayFace;
  return font;
}

COverlayController::COverlayController() = default;
COverlayController::~COverlayController() = default;

// Stores the values without rendering, so the old mask stays in use until PrepareText runs. Blend
// also reads the rotate flag while drawing, so changing it without a new mask turns the columns
// but not the rows.
void COverlayController::SetText(std::string_view text, uint32_t rotate, uint32_t outline) {
  m_strText.assign(text);
  m_bRotate = rotate;
  m_bOutline = outline;
}

uint32_t COverlayController::PrepareText(uint32_t fontStyle) {
  m_bPrepared = m_pWriter ? 1 : 0;
  if (!m_pWriter) return 0;
  m_bPrepared = RenderTextMask(fontStyle) ? 1 : 0;
  return m_bPrepared;
}

// The old mask survives a failure in creating or measuring the font, as m_mask is replaced only
// once the size is known.
bool COverlayController::RenderTextMask(uint32_t fontStyle) {
  COverlayFont font;
  if (!font.Create(OverlayFontForStyle(fontStyle))) return false;
  int width = 0, height = 0;
  if (!font.MeasureText(m_strText, &width, &height)) return false;
  if (!CanRender()) return false;
  m_mask = TextMask::Blank(width, height);
  if (!font.DrawText(m_strText, &m_mask)) return false;
  // This turns just the row order. Blend mirrors the columns as it reads the mask, and the two
  // together make the turn by 180 degrees.
  if (m_bRotate) FlipRows(m_mask.bits.data(), m_mask.rowBytes, m_mask.height);
  return true;
}

// The rows are taken as they come, so a mask for rotated text must already be flipped.
void COverlayController::SetMask(TextMask mask) {
  m_mask = std::move(mask);
  m_bPrepared = m_pWriter ? 1 : 0;
}

// The mask and the writer stay, but nothing is drawn until PrepareText or SetMask sets the
// prepared flag again.
uint32_t COverlayController::Reset() {
  m_bPrepared = 0;
  m_nFrameCounter = 0;
  return 1;
}

// Times become frame numbers, cut towards zero: 2 s to 5 s at 25 frames per second gives frames 50
// to 125, both of them drawn. An end time of zero or less becomes -1, which means no end.
void COverlayController::ComputeFrameRange() {
  m_nStartFrame = static_cast<int32_t>(m_dStartTime * m_dFrameRate);
  m_nEndFrame = m_dEndTime > 0 ? static_cast<int32_t>(m_dEndTime * m_dFrameRate) : -1;
}

namespace {

template <class Writer>
std::unique_ptr<CBasePixel> MakeWriter(uint8_t bytesPerPixel) {
  auto writer = std::make_unique<Writer>();
  writer->SetBytesPerPixel(bytesPerPixel);
  return writer;
}

}  // namespace

// An unknown code keeps a writer that is already there. SetPixelFormatCode therefore drops the old
// one before calling this.
void COverlayController::CreatePixelWriter() {
  std::unique_ptr<CBasePixel> writer;
  switch (m_nFormatCode) {
    case kOverlayRGB8:
      writer = MakeWriter<CPixelRGB8>(1);
      break;
    case kOverlayRGB555:
      writer = MakeWriter<CPixelRGB555>(2);
      break;
    case kOverlayRGB565:
      writer = MakeWriter<CPixelRGB565>(2);
      break;
    case kOverlayRGB24:
      writer = MakeWriter<CPixelRGB24>(3);
      break;
    case kOverlayRGB32:
      writer = MakeWriter<CPixelRGB32>(4);
      break;
    case kOverlayYUV422:
      writer = MakeWriter<CPixelYUV422>(2);
      // SetPlaneLayout may have run before this writer existed, so the stored shift is passed on
      // here.
      static_cast<CPixelYUV422*>(writer.get())->SetChromaShift(m_nChromaShiftX);
      break;
    default:
      break;
  }
  if (writer) m_pWriter = std::move(writer);
  if (m_pWriter) m_pWriter->SetForeground(m_colour[0], m_colour[1], m_colour[2]);
}

uint32_t COverlayController::ResetFontAngle() {
  m_font.lfEscapement = 0;
  m_font.lfOrientation = 0;
  return 0;
}

// Frames outside the range are counted here because the Process methods then return before
// NextFrame. The test changes the counter, so call it once per frame: with a start frame of 50,
// fifty calls return 0 and the next one returns 1.
uint32_t COverlayController::IsFrameInRange() {
  if (m_nFrameCounter < m_nStartFrame || (m_nEndFrame != -1 && m_nFrameCounter > m_nEndFrame)) {
    ++m_nFrameCounter;
    return 0;
  }
  return 1;
}

uint32_t COverlayController::NextFrame() {
  ++m_nFrameCounter;
  return 1;
}

void COverlayController::PlanarRows(int frameRow, uint8_t* y, uint8_t* u, uint8_t* v, uint8_t** rows) const {
  rows[0] = y + static_cast<ptrdiff_t>(frameRow) * m_nLumaStride;
  if (m_bHasChroma && u && v) {
    // With a vertical shift of 1, luma rows 6 and 7 share chroma row 3.
    const ptrdiff_t chromaRow = frameRow >> m_nChromaShiftY;
    rows[1] = u + chromaRow * m_nChromaStride;
    rows[2] = v + chromaRow * m_nChromaStride;
  } else {
    rows[1] = rows[2] = nullptr;
  }
}

uint32_t COverlayController::Blend(uint8_t* y, uint8_t* u, uint8_t* v) {
  const int F = m_nFrameWidth, H = m_nFrameHeight, mw = m_mask.width, mh = m_mask.height;
  // A start position outside the frame is refused, not clipped; only the right and bottom ends are
  // cut below.
  if (!m_pWriter || !y || F <= m_nX || H <= m_nY || m_nX < 0 || m_nY < 0 || mw < 1 || mh < 1) return 0;
  // At x = 700 in a frame 720 wide, a mask 50 wide is drawn 20 columns wide.
  const int w = std::min(F - m_nX, mw), h = std::min(H - m_nY, mh);
  auto bit = [&](int j) { return m_bRotate ? w - 1 - j : j; };
  uint8_t* rows[3];
  uint8_t* neighbour[3];
  for (int i = 0; i < h; ++i) {
    PlanarRows(m_nY + i, y, u, v, rows);
    for (int j = 0; j < w; ++j) {
      if (!MaskInk(i, bit(j))) continue;
      if (m_bOutline) {
        for (int di = -1; di <= 1; ++di) {
          const int ni = i + di;
          if (ni < 0 || ni >= h) continue;
          PlanarRows(m_nY + ni, y, u, v, neighbour);
          for (int dj = -1; dj <= 1; ++dj) {
            const int nj = j + dj;
            // Neighbours that carry ink are skipped, so the outline does not paint over the
            // glyphs. Those outside the clipped mask are skipped too, which keeps the writes
            // inside the frame.
            if ((di == 0 && dj == 0) || nj < 0 || nj >= w || MaskInk(ni, bit(nj))) continue;
            m_pWriter->PutBackground(neighbour[0], neighbour[1], neighbour[2], nj, m_nX);
          }
        }
      }
      m_pWriter->PutForeground(rows[0], rows[1], rows[2], j, m_nX);
    }
  }
  return 1;
}

// Packed counterpart of Blend. It also refuses a row length too short for the frame's pixels,
// since the end of one row would then run into the next.
uint32_t COverlayController::Blend2(uint8_t* frame) {
  const int F = m_nFrameWidth, H = m_nFrameHeight, mw = m_mask.width, mh = m_mask.height;
  if (!m_pWriter || !frame || F <= m_nX || H <= m_nY || m_nX < 0 || m_nY < 0 || mw < 1 || mh < 1) return 0;
  // A bit count that does not match the writer would step rows and pixels differently.
  if (m_nBitCount != 8 * m_pWriter->BytesPerPixel() || m_nRowLength < F * m_pWriter->BytesPerPixel()) return 0;
  const int w = std::min(F - m_nX, mw), h = std::min(H - m_nY, mh);
  const ptrdiff_t firstColumn = (static_cast<ptrdiff_t>(m_nBitCount) * m_nX) / 8;
  auto row = [&](int i) {
    const ptrdiff_t frameRow = m_nY + i;
    // In a bottom-up frame of 480 rows, picture row 0 lies in buffer row 479.
    return frame + (m_bBottomUp ? (H - 1 - frameRow) : frameRow) * m_nRowLength + firstColumn;
  };
  for (int i = 0; i < h; ++i) {
    for (int j = 0; j < w; ++j) {
      if (!MaskInk(i, j)) continue;
      if (m_bOutline) {
        for (int di = -1; di <= 1; ++di)
          for (int dj = -1; dj <= 1; ++dj) {
            const int ni = i + di, nj = j + dj;
            if ((di == 0 && dj == 0) || ni < 0 || ni >= h || nj < 0 || nj >= w || MaskInk(ni, nj)) continue;
            m_pWriter->SetBackground(m_pWriter->PixelAddress(row(ni), nj, m_nX));
          }
      }
      uint8_t* pixel = m_pWriter->PixelAddress(row(i), j, m_nX);
      if (m_nDrawMode == 1)
        m_pWriter->SetForeground(pixel);
      else
        m_pWriter->Invert(pixel);
    }
  }
  return 1;
}

uint8_t COverlayController::SetMediaFormat(const OverlayVideoFormat& format) {
  m_nFrameWidth = format.width;
  m_nFrameHeight = std::abs(format.height);
  m_nBitCount = format.bitCount;
  if (format.frameDuration > 0) {
    m_dFrameRate = kHundredNanosecondsPerSecond / static_cast<double>(format.frameDuration);
    ComputeFrameRange();
  }
  // Rows are padded to four bytes: 101 pixels of 24 bits take 303 bytes, rounded up to 304. This
  // overwrites the value of SetFrameRowLength, which must therefore be called afterwards.
  m_nRowLength = (m_nBitCount != 0 && m_nBitCount % 8 == 0) ? (((m_nBitCount / 8) * format.width + 3) & ~3) : format.width;
  m_bBottomUp = format.height > 0 ? 1 : 0;
  // Strides from SetPlaneLayout outlast later format changes; these defaults apply only until it
  // has been called.
  if (!m_bLayoutSet) {
    m_nLumaStride = m_nFrameWidth;
    m_nChromaStride = m_nFrameWidth / 2;
  }
  return static_cast<uint8_t>(m_bBottomUp);
}

void COverlayController::SetPlaneLayout(const PlanarImage& image) {
  m_nLumaStride = image.strides[0];
  m_nChromaStride = image.hasChroma ? image.strides[1] : 0;
  m_nChromaShiftX = image.chromaShiftX;
  m_nChromaShiftY = image.chromaShiftY;
  m_bHasChroma = image.hasChroma;
  m_bLayoutSet = true;
  if (auto* yuv = dynamic_cast<CPixelYUV422*>(m_pWriter.get())) yuv->SetChromaShift(m_nChromaShiftX);
}

void COverlayController::SetPixelFormatCode(uint32_t code) {
  // Returning early keeps the present writer together with the outline colour set in it.
  if (code == m_nFormatCode) return;
  m_pWriter.reset();
  m_nFormatCode = code;
  CreatePixelWriter();
}

void COverlayController::SetTextColour(uint8_t r, uint8_t g, uint8_t b) {
  m_colour[0] = r;
  m_colour[1] = g;
  m_colour[2] = b;
  if (m_pWriter) m_pWriter->SetForeground(r, g, b);
}

// Unlike the text colour, this one is not stored for later writers, so set it after
// SetPixelFormatCode.
void COverlayController::SetOutlineColour(uint8_t r, uint8_t g, uint8_t b) {
  if (m_pWriter) m_pWriter->SetBackground(r, g, b);
}

void COverlayController::SetPosition(int32_t x, int32_t y) {
  m_nX = x;
  m_nY = y;
}

uint32_t COverlayController::ProcessPlanar(uint8_t* y, uint8_t* u, uint8_t* v) {
  // The order matters: an unprepared object does not count frames, and a frame that Blend refuses
  // does not step the counter either.
  if (!m_bPrepared || !IsFrameInRange() || !Blend(y, u, v)) return 0;
  return NextFrame();
}

uint32_t COverlayController::ProcessPacked(uint8_t* frame) {
  if (!m_bPrepared || !IsFrameInRange() || !Blend2(frame)) return 0;
  return NextFrame();
}

void COverlayController::SetTimes(double startSeconds, double endSeconds) {
  m_dStartTime = startSeconds;
  m_dEndTime = endSeconds;
  ComputeFrameRange();
}

void COverlayController::SetFont(const LOGFONT& font) {
  m_font = font;
  m_bFontSet = 1;
  ResetFontAngle();
}
