// Text in the code pages the recorder's platform wrote files in: UTF-8, the program's text, converted
// through iconv into a Windows code page ("CP932", "CP1252", ...), and the ANSI code page that belongs
// to a UI language.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The byte that stands for a character the code page cannot hold (and for malformed UTF-8).
constexpr char kUnmappableByte = '?';

// text in codePage. Each character the code page has no byte for, and each malformed byte, becomes
// kUnmappableByte; the rest of the text follows as it is, so nothing is ever cut. An unknown code
// page gives every non-ASCII character as kUnmappableByte.
std::string Utf8ToCodePage(const std::string& text, const char* codePage);

// The ANSI code page of a language id (primary language in the low 10 bits): "CP932" for Japanese,
// "CP1251" for Russian, ... and "CP1252" for the Western languages and every language not listed.
const char* AnsiCodePageOf(uint16_t langId);

}  // namespace platform
