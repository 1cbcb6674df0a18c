/*
 * Converts between UTF-8 and UTF-16 through whole code points. Both UTF-8 readers share Decode,
 * which checks each sequence completely before it emits anything and reports whether it had to
 * replace bytes; the two differ only in whether the caller learns of that. The way back joins
 * surrogate pairs first and then picks the byte count from the size of the code point.
 */
#include "platform/Utf16.h"

#include <cstdint>

namespace platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The length of the sequence a lead byte begins and the bits it carries; 0 for a byte no sequence
// begins with.
int SequenceLength(uint8_t lead, uint32_t* bits) {
  if (lead < 0x80) return *bits = lead, 1;
  if ((lead & 0xE0) == 0xC0) return *bits = lead & 0x1F, 2;
  if ((lead & 0xF0) == 0xE0) return *bits = lead & 0x0F, 3;
  if ((lead & 0xF8) == 0xF0) return *bits = lead & 0x07, 4;
  return 0;
}

// Malformed bytes become U+FFFD each, and *malformed tells whether there were any.
std::u16string Decode(const std::string& text, bool* malformed) {
  // The least code point for each sequence length; a smaller one is an overlong form. C0 80
  // decodes to 0, below 0x80, and is refused.
  static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = 0;
    const int n = SequenceLength(static_cast<uint8_t>(text[i]), &cp);
    bool ok = n > 0 && i + n <= text.size();
    for (int k = 1; ok && k < n; ++k) {
      const uint8_t c = static_cast<uint8_t>(text[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = cp << 6 | (c & 0x3F);
    }
    ok = ok && cp >= kLeast[n] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    if (!ok) {
      *malformed = true;
      out += kReplacement;
      // Only one byte is skipped, so decoding resumes at the very next one: a cut-off E2 82 gives
      // two U+FFFD.
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200, give
      // DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += static_cast<size_t>(n);
  }
  return out;
}

}  // namespace

std::u16string Utf8ToUtf16(const std::string& text) {
  bool malformed = false;
  return Decode(text, &malformed);
}

// The result is written to out even when this returns false, with the replacements in it.
bool ToUtf16(const std::string& in, std::u16string& out) {
  bool malformed = false;
  out = Decode(in, &malformed);
  return !malformed;
}

std::string ToUtf8(const std::u16string& in) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    uint32_t cp = in[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      // The shift binds tighter than the or: U+00E9 becomes C3 A9.
      out += static_cast<char>(0xC0 | cp >> 6);
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | cp >> 12);
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | cp >> 18);
      out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace platform
