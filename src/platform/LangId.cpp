/*
 * Turns a locale name into a language id by searching a fixed table. The name is cut into language
 * and country and brought to the table's letter case; an exact pair wins, then the language's
 * first row, then English. The user's default comes from the first environment variable that holds
 * a value, passed through the same lookup.
 */
#include "platform/LangId.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

struct LocaleId {
  const char* language;
  const char* country;  // empty: the language's default
  // The sub-language times 1024 plus the primary language: 2057 for "en", "GB" is 2 * 1024 + 9.
  LANGID id;
};

// The languages a user may run the program in; the first row of a language is its default.
constexpr LocaleId kLocales[] = {
    {"en", "", 1033},   {"en", "US", 1033}, {"en", "GB", 2057}, {"en", "AU", 3081}, {"en", "CA", 4105},
    {"ja", "", 1041},   {"ko", "", 1042},   {"de", "", 1031},   {"de", "AT", 3079}, {"de", "CH", 2055},
    {"fr", "", 1036},   {"fr", "BE", 2060}, {"fr", "CA", 3084}, {"fr", "CH", 4108}, {"es", "", 3082},
    {"es", "MX", 2058}, {"es", "AR", 11274}, {"pt", "", 1046}, {"pt", "BR", 1046}, {"pt", "PT", 2070},
    {"ru", "", 1049},   {"tr", "", 1055},   {"cs", "", 1029},   {"zh", "", 2052},   {"zh", "CN", 2052},
    {"zh", "SG", 4100}, {"zh", "TW", 1028}, {"zh", "HK", 3076}, {"zh", "MO", 5124}, {"ar", "", 1025},
    {"ar", "EG", 3073}, {"ar", "AE", 14337}, {"it", "", 1040}, {"nl", "", 1043},  {"pl", "", 1045},
    {"sv", "", 1053},   {"da", "", 1030},   {"fi", "", 1035},   {"nb", "", 1044},   {"el", "", 1032},
    {"hu", "", 1038},   {"he", "", 1037},   {"th", "", 1054},   {"vi", "", 1066},   {"id", "", 1057},
    {"uk", "", 1058},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters because std::tolower is undefined for negative values other than EOF, which a
  // signed char can hold.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

LANGID LangIdFromLocaleName(std::string_view name) {
  // Drops the encoding and modifier, so "ja_JP.UTF-8" becomes "ja_JP"; without either, the whole
  // name is kept.
  name = name.substr(0, name.find_first_of(".@"));
  size_t sep = name.find_first_of("_-");
  std::string language = Lower(name.substr(0, sep));
  std::string country = sep == std::string_view::npos ? std::string() : Upper(name.substr(sep + 1));
  const LocaleId* fallback = nullptr;
  for (const auto& l : kLocales) {
    if (language != l.language) continue;
    if (country == l.country) return l.id;
    // Row order matters here: "de_LU" matches no country and gets 1031 from the first "de" row,
    // while "C" matches no language and ends as English.
    if (!fallback) fallback = &l;
  }
  return fallback ? fallback->id : kLangEnglish;
}

LANGID GetUserDefaultLangID() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable set to an empty string is passed over, but the first one with a value decides
    // alone: LC_ALL=C gives English even when LANG is ja_JP.
    if (value && *value) return LangIdFromLocaleName(value);
  }
  return kLangEnglish;
}

}  // namespace platform
