#include "platform/profile/PrivateProfile.h"

#include <cctype>
#include <climits>

#include "platform/profile/ProfileFile.h"

namespace platform {
namespace {

// Cuts text after maxUnits UTF-16 code units, at a character boundary.
std::string CutToUtf16Units(const std::string& text, size_t maxUnits) {
  size_t units = 0;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    size_t charUnits = bytes == 4 ? 2 : 1;
    if (units + charUnits > maxUnits) break;
    units += charUnits;
    i += bytes;
  }
  return text.substr(0, i);
}

int LeadingInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) value = INT_MAX;  // a text of many digits stays at the largest value
  }
  return static_cast<int>(negative ? -value : value);
}

// A name or value is written as part of one line: a line break in it would start lines of its own
// (sections and keys that nobody wrote).
bool BreaksLine(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::string& path,
                                    size_t bufferChars) {
  ProfileFile file;
  std::optional<std::string> value;
  if (file.Load(path)) value = file.Find(section, key);
  std::string result = value ? *value : std::string(defaultValue);
  return bufferChars == 0 ? std::string() : CutToUtf16Units(result, bufferChars - 1);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::string& path) {
  ProfileFile file;
  if (!file.Load(path)) return defaultValue;
  auto value = file.Find(section, key);
  return value ? LeadingInteger(*value) : defaultValue;
}

bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, const std::string& path) {
  if (BreaksLine(section) || (key && BreaksLine(*key)) || (value && BreaksLine(*value))) return false;
  ProfileFile file;
  if (!file.Load(path)) return false;
  if (!key)
    file.RemoveSection(section);
  else if (!value)
    file.RemoveKey(section, *key);
  else
    file.Set(section, *key, *value);
  return file.Save(path);
}

}  // namespace platform
