/*
 * Screens number texts character by character and parses the number at their start.
 */
#include "controls/list/NumberText.h"

#include <charconv>
#include <string>

namespace controls {

bool IsNumberText(const QString& text) {
  for (QChar c : text)
    if (!(c >= '0' && c <= '9') && c != '.') return false;
  return true;
}

double LeadingNumber(const QString& text) {
  const std::string s = text.trimmed().toStdString();
  const char* begin = s.data();
  const char* end = s.data() + s.size();
  // std::from_chars accepts a minus sign but no plus, so a plus is stepped over here.
  if (begin != end && *begin == '+') ++begin;
  double value = 0;
  // Parsing stops at the first character that does not fit, so "12.5px" gives 12.5.
  const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
  return result.ec == std::errc() ? value : 0.0;
}

}  // namespace controls
