// Language ids (LANGID: primary language in the low 10 bits, sub-language above) and the user's
// default UI language, taken from the locale.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

using LANGID = uint16_t;

constexpr LANGID kLangEnglish = 1033;
constexpr LANGID kLangJapanese = 1041;

constexpr uint16_t PrimaryLanguage(LANGID id) { return id & 0x3FF; }
constexpr uint16_t SubLanguage(LANGID id) { return id >> 10; }

// The id of a locale name such as "ja_JP.UTF-8" or "pt_BR"; "C" and "POSIX" are English (US). A
// language without an id of ours gives its primary language with the default sub-language, or
// English for a name that names no language.
LANGID LangIdFromLocaleName(std::string_view name);

// The user's default UI language: the locale of messages (LC_ALL, LC_MESSAGES, LANG, the first set).
LANGID GetUserDefaultLangID();

}  // namespace platform
