/*
 * Renders UTF-8 text into a one-bit mask, with fontconfig finding the font file and FreeType
 * drawing the glyphs. Create must succeed first; MeasureText then gives the size of the mask that
 * DrawText fills. Font objects share one FreeType face per file but own a size each, so the
 * methods take the common lock and activate their size before they touch a glyph.
 */
#include "engine/video/COverlayFont.h"

#include <cmath>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include "platform/Trace.h"

namespace {

constexpr const char* kDefaultFace = "Arial";
constexpr int32_t kNormalWeight = 400;
constexpr double kDefaultEmPixels = 12.0;  // a logical font of height 0

// Weights of the lowercase letters and the space in the average character width of the OpenType OS/2
// table's early versions, the width the font mapper matches a logical font's width against. Newer fonts
// store an average over all glyphs instead, which would make their text narrower than the original's.
constexpr int kAverageWidthWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6,  35, 20, 56,
                                          56, 17, 4,  49, 56, 71,  31, 10, 18, 3,  18, 2,  166};

// FreeType's library and faces are shared by every font object and guarded by one lock.
struct FontLibrary {
  std::mutex lock;
  FT_Library library = nullptr;
  // Failed lookups are kept as well, as an empty file name, so a face that was not found is not
  // searched for again.
  std::map<std::pair<std::string, int>, std::pair<std::string, int>> files;  // (face, weight) -> (file, index)
  std::map<std::pair<std::string, int>, FT_Face> faces;                      // (file, index) -> face

  FcConfig* config = nullptr;  // our own, so that it can be freed without touching the process default

  FontLibrary() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
    config = FcInitLoadConfigAndFonts();
  }
  ~FontLibrary() {
    if (library) FT_Done_FreeType(library);  // frees every face and size with it
    if (config) FcConfigDestroy(config);
  }

  static FontLibrary& Get() {
    // Created on first use and destroyed at program exit. Font objects must be gone by then,
    // because Impl's destructor takes this lock.
    static FontLibrary instance;
    return instance;
  }

  // Under lock.
  std::pair<std::string, int> Resolve(const std::string& face, int weight) {
    const auto key = std::make_pair(face, weight);
    if (auto it = files.find(key); it != files.end()) return it->second;
    std::pair<std::string, int> file{"", 0};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    // Fontconfig has its own weight scale, so the 100 to 900 style of weight has to be converted.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have been applied to the pattern. It returns the
    // closest font, so the file may belong to another family than the one asked for.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = config ? FcFontMatch(config, pattern, &result) : nullptr) {
      FcChar8* path = nullptr;
      int index = 0;
      if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The path belongs to the matched pattern and must be copied before that is destroyed.
        file = {reinterpret_cast<const char*>(path), index};
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    files[key] = file;
    return file;
  }

  // Under lock.
  FT_Face Face(const std::pair<std::string, int>& file) {
    if (auto it = faces.find(file); it != faces.end()) return it->second;
    FT_Face face = nullptr;
    if (!library || FT_New_Face(library, file.first.c_str(), file.second, &face) != 0) face = nullptr;
    // A null face is remembered too, so a file that failed to open is not tried again.
    faces[file] = face;
    return face;
  }
};

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many bytes follow, -1 marking one that cannot start a character. For
    // C3 A9, C3 announces one more byte and leaves 3; adding the low six bits of A9 gives E9.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool valid = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c >> 6) != 2) valid = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // A broken sequence gives one replacement character and skips a single byte, so decoding picks
    // up again at the next valid lead byte.
    if (!valid) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

}  // namespace

struct COverlayFont::Impl {
  FT_Face face = nullptr;
  FT_Size size = nullptr;
  int ascent = 0;
  int descent = 0;
  std::string path;

  // Takes the lock itself, and the mutex is not recursive, so an Impl with a size must not be
  // destroyed while the lock is held.
  ~Impl() {
    if (size) {
      std::lock_guard<std::mutex> guard(FontLibrary::Get().lock);
      FT_Done_Size(size);
    }
  }

  // Under the library's lock: the glyph's advance in whole pixels, after loading it with hinting.
  int LoadGlyph(char32_t cp) const {
    // A character the font lacks has index 0 and loads the font's missing-glyph shape. The loaded
    // glyph stays in the face's slot, where DrawText renders it.
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) return 0;
    // Advances come in 1/64 pixel; adding 32 rounds to the nearest pixel, so 480 (7.5 pixels)
    // becomes 8.
    return static_cast<int>((face->glyph->advance.x + 32) >> 6);
  }
};

COverlayFont::COverlayFont() = default;
COverlayFont::~COverlayFont() = default;

bool COverlayFont::Create(const LOGFONT& font) {
  impl_.reset();
  FontLibrary& lib = FontLibrary::Get();
  // Declared before the guard so that on a failed return the lock is released first and Impl's
  // destructor can take it. The reset above precedes the lock for the same reason.
  auto impl = std::make_unique<Impl>();
  std::lock_guard<std::mutex> guard(lib.lock);
  const std::string faceName = font.lfFaceName.empty() ? kDefaultFace : font.lfFaceName;
  const auto file = lib.Resolve(faceName, font.lfWeight > 0 ? font.lfWeight : kNormalWeight);
  if (file.first.empty()) {
    KRB_TRACE("COverlayFont: no font for \"%s\"\n", faceName.c_str());
    return false;
  }
  FT_Face face = lib.Face(file);
  if (!face || FT_New_Size(face, &impl->size) != 0) {
    KRB_TRACE("COverlayFont: cannot open %s\n", file.first.c_str());
    impl->size = nullptr;
    return false;
  }
  impl->face = face;
  impl->path = file.first;
  // FT_Set_Char_Size below changes the face's active size, which could otherwise be another font
  // object's.
  FT_Activate_Size(impl->size);

  const double unitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
  double cellAscent = face->ascender, cellDescent = -face->descender;
  double averageWidth = 0;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    cellAscent = os2->usWinAscent;
    cellDescent = os2->usWinDescent;
    averageWidth = os2->xAvgCharWidth;
  }
  long weighted = 0;
  bool allLetters = true;
  for (int i = 0; i < 27 && allLetters; ++i) {
    const FT_UInt index = FT_Get_Char_Index(face, i < 26 ? 'a' + i : ' ');
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) {
      allLetters = false;
      break;
    }
    weighted += face->glyph->metrics.horiAdvance * kAverageWidthWeights[i];
  }
  // The weights add up to 1000, hence the divisor. If a letter or the space is missing, the font's
  // stored average stays in use, or 0 if it has no OS/2 table.
  if (allLetters) averageWidth = weighted / 1000.0;
  if (cellAscent + cellDescent <= 0) cellAscent = unitsPerEm;

  // A positive height covers ascent plus descent, a negative one gives the em size directly. For
  // height 20, 2048 units per em and a cell of 1854 + 434 units, the em is 20 * 2048 / 2288 = 17.9
  // pixels, and ascent and descent round to 16 and 4.
  const double emY = font.lfHeight > 0   ? font.lfHeight * unitsPerEm / (cellAscent + cellDescent)
                     : font.lfHeight < 0 ? -font.lfHeight
                                         : kDefaultEmPixels;
  // The width scales separately from the height: width 18 with an average of 1024 units gives 18 *
  // 2048 / 1024 = 36 pixels per em. Without a usable width the glyphs keep their natural
  // proportions.
  const double emX = font.lfWidth > 0 && averageWidth > 0 ? font.lfWidth * unitsPerEm / averageWidth : emY;
  // At 72 dpi a point equals a pixel; the factor 64 converts to FreeType's 26.6 fixed point.
  if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(emX * 64)), static_cast<FT_F26Dot6>(std::lround(emY * 64)),
                       72, 72) != 0) {
    KRB_TRACE("COverlayFont: cannot size %s\n", file.first.c_str());
    return false;
  }
  impl->ascent = static_cast<int>(std::lround(cellAscent * emY / unitsPerEm));
  impl->descent = static_cast<int>(std::lround(cellDescent * emY / unitsPerEm));
  // Handed over only after every step succeeded, so after a failure MeasureText and DrawText
  // return false.
  impl_ = std::move(impl);
  return true;
}

bool COverlayFont::MeasureText(std::string_view utf8, int* width, int* height) const {
  if (!impl_) return false;
  std::lock_guard<std::mutex> guard(FontLibrary::Get().lock);
  // Another font object may have activated its own size on the shared face since the last call.
  FT_Activate_Size(impl_->size);
  int w = 0;
  for (char32_t cp : DecodeUtf8(utf8)) w += impl_->LoadGlyph(cp);
  *width = w;
  *height = impl_->ascent + impl_->descent;
  return true;
}

bool COverlayFont::DrawText(std::string_view utf8, TextMask* mask) const {
  if (!impl_ || !mask) return false;
  std::lock_guard<std::mutex> guard(FontLibrary::Get().lock);
  FT_Activate_Size(impl_->size);
  FT_GlyphSlot slot = impl_->face->glyph;
  int pen = 0;
  for (char32_t cp : DecodeUtf8(utf8)) {
    const int advance = impl_->LoadGlyph(cp);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
      const FT_Bitmap& bitmap = slot->bitmap;
      for (unsigned r = 0; r < bitmap.rows; ++r) {
        // Rows count down from the top of the cell: with ascent 16, a glyph whose top is 12 above
        // the baseline starts in row 4.
        const int textRow = impl_->ascent - slot->bitmap_top + static_cast<int>(r);
        if (textRow < 0 || textRow >= mask->height) continue;
        const uint8_t* src = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
        for (unsigned c = 0; c < bitmap.width; ++c) {
          // The leftmost pixel is the highest bit: column 10 is tested in byte 1 with 0x20.
          if (!(src[c >> 3] & (0x80 >> (c & 7)))) continue;
          const int column = pen + slot->bitmap_left + static_cast<int>(c);
          // Glyphs may reach beyond their advance or the cell, so pixels outside the mask are
          // dropped. The mask stores its bottom row first, which COverlayController::MaskInk
          // undoes when reading.
          if (column >= 0 && column < mask->width) mask->SetInk(mask->height - 1 - textRow, column);
        }
      }
    }
    pen += advance;
  }
  return true;
}

std::string COverlayFont::FilePath() const { return impl_ ? impl_->path : std::string(); }

// Gives a default mask if the font cannot be made or the text has no width, as with empty text.
// The rows are not flipped for rotated text, unlike in the controller's method of the same name.
TextMask RenderTextMask(std::string_view utf8, const LOGFONT& font) {
  COverlayFont f;
  int width = 0, height = 0;
  if (!f.Create(font) || !f.MeasureText(utf8, &width, &height) || width < 1 || height < 1) return {};
  TextMask mask = TextMask::Blank(width, height);
  f.DrawText(utf8, &mask);
  return mask;
}
