// The font the overlay's text is set in, chosen and sized the way the original platform's font mapper
// does it from a logical font: a positive height is the cell height (ascent + descent), a negative one the
// em height; a nonzero width is the average character width; a weight of 600 or more takes the bold face.
// The face name is resolved through fontconfig ("Arial" gives Liberation Sans) and glyphs are rendered
// by FreeType without anti-aliasing. Objects may be used on any thread: the shared FreeType state is
// guarded by one lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/video/TextMask.h"

struct LOGFONT {
  int32_t lfHeight = 0;
  int32_t lfWidth = 0;
  int32_t lfEscapement = 0;
  int32_t lfOrientation = 0;
  int32_t lfWeight = 0;
  std::string lfFaceName;
};

class COverlayFont {
 public:
  COverlayFont();
  ~COverlayFont();
  COverlayFont(const COverlayFont&) = delete;
  COverlayFont& operator=(const COverlayFont&) = delete;

  // Releases a font made before; false when no font file matches or it cannot be sized.
  bool Create(const LOGFONT& font);
  // The text's bounding box: the sum of the advances by the cell height. False without a font.
  bool MeasureText(std::string_view utf8, int* width, int* height) const;
  // Draws the text's ink into a bottom-up mask (at least as large as MeasureText's box), the first
  // character's origin at the mask's left edge and the baseline one ascent below its top.
  bool DrawText(std::string_view utf8, TextMask* mask) const;

  // The font file fontconfig chose (for traces and tests).
  std::string FilePath() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Measures and draws text in one call; an empty mask (width 0) for an empty text or a missing font.
TextMask RenderTextMask(std::string_view utf8, const LOGFONT& font);
