#include "controls/fonts/FontSubstitutes.h"

#include <QFont>

namespace controls {
namespace {

constexpr const char* kLatin = "Liberation Sans";
constexpr const char* kCjk = "Noto Sans CJK JP";
constexpr const char* kArabic = "Noto Sans Arabic";

}  // namespace

QStringList UiFontFamilies() { return {kLatin, kCjk, kArabic}; }

void InstallFontSubstitutes() {
  // the Japanese face's name, in its own script and in Latin letters
  for (const char* japanese : {"\xE3\x83\xA1\xE3\x82\xA4\xE3\x83\xAA\xE3\x82\xAA", "Meiryo"})
    QFont::insertSubstitutions(QString::fromUtf8(japanese), {kCjk, kLatin, kArabic});
  for (const char* latin : {"Microsoft Sans Serif", "MS Sans Serif", "MS Shell Dlg", "Arial"})
    QFont::insertSubstitutions(latin, {kLatin, kCjk, kArabic});
}

}  // namespace controls
