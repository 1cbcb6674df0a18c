#include "platform/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace platform {
namespace {

constexpr const char* kWesternCodePage = "CP1252";

// The length of the UTF-8 sequence that begins with lead; 1 for a byte that begins none.
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

// The bytes of the character at text[0 .. left): its lead byte and the continuation bytes that follow
// it, as many as the lead announces; a malformed character is taken a byte at a time.
size_t CharacterBytes(const char* text, size_t left) {
  const size_t length = std::min(SequenceLength(static_cast<unsigned char>(text[0])), left);
  size_t n = 1;
  while (n < length && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
  return n;
}

// Without a converter: ASCII as it is, everything else replaced.
std::string AsciiOnly(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(char(c));
      ++i;
      continue;
    }
    out.push_back(kUnmappableByte);
    i += CharacterBytes(text.data() + i, text.size() - i);
  }
  return out;
}

}  // namespace

std::string Utf8ToCodePage(const std::string& text, const char* codePage) {
  iconv_t cd = iconv_open(codePage, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return AsciiOnly(text);
  std::string out;
  char buffer[256];
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, size_t(outPtr - buffer));
    if (result != size_t(-1)) continue;
    if (errno == E2BIG) continue;
    // a character the code page cannot hold, a malformed byte, or a sequence cut at the end: one
    // replacement byte for it, then the rest
    const size_t skip = errno == EILSEQ ? CharacterBytes(in, inLeft) : inLeft;
    out.push_back(kUnmappableByte);
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, size_t(outPtr - buffer));
  iconv_close(cd);
  return out;
}

const char* AnsiCodePageOf(uint16_t langId) {
  switch (langId & 0x3FF) {
    case 0x11: return "CP932";   // Japanese
    case 0x12: return "CP949";   // Korean
    case 0x04:                   // Chinese: traditional for Taiwan, Hong Kong and Macao, else simplified
      switch (langId >> 10) {
        case 0x01: case 0x03: case 0x05: return "CP950";
        default: return "CP936";
      }
    case 0x19: case 0x22: case 0x23: case 0x02: return "CP1251";  // Russian, Ukrainian, Belarusian, Bulgarian
    case 0x05: case 0x15: case 0x0E: case 0x1B: case 0x24: case 0x1A: case 0x18: return "CP1250";  // Central Europe
    case 0x1F: return "CP1254";  // Turkish
    case 0x01: return "CP1256";  // Arabic
    case 0x08: return "CP1253";  // Greek
    case 0x0D: return "CP1255";  // Hebrew
    case 0x1E: return "CP874";   // Thai
    case 0x25: case 0x26: case 0x27: return "CP1257";  // Baltic
    case 0x2A: return "CP1258";  // Vietnamese
    default: return kWesternCodePage;
  }
}

}  // namespace platform
