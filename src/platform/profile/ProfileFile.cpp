/*
 * Edits an ini file as a list of parsed lines. Load strips a byte-order mark, turns UTF-16 into
 * UTF-8 and parses line by line; lookups find the section's range first, then a key inside it. Set
 * and the removals change the list in memory, and nothing reaches the disk until Save joins the
 * lines again. Save writes a line's raw text, so the parsed names serve lookups alone, and the
 * encoding flag from Load decides how it encodes.
 */
#include "platform/profile/ProfileFile.h"

#include "platform/profile/ReplaceFile.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <sstream>

namespace platform {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr const char* kLineEnd = "\r\n";  // what the settings files beside the recorder's program use

// Folds only A to Z, so the result does not depend on the locale, and other UTF-8 characters must
// match byte for byte.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Removes one matching outer pair. A lone quote character is kept: the size test stops it from
// counting as both ends of a pair.
std::string Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return std::string(v.substr(1, v.size() - 2));
  return std::string(v);
}

// Converts between UTF-16LE and UTF-8; nullopt when the input is not valid in its encoding.
std::optional<std::string> Convert(const std::string& in, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Room enough both ways: a 2-byte UTF-16 unit becomes at most 3 bytes of UTF-8, and an ASCII
  // byte becomes 2 bytes of UTF-16.
  std::string out(in.size() * 2 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(out.size() - dstLeft);
  return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    // getline has removed the line feed; dropping the carriage return too lets both kinds of line
    // ending load alike.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

ProfileFile::Line ProfileFile::Parse(std::string text) {
  Line line;
  std::string_view t = Trim(text);
  if (!t.empty() && t.front() == '[') {
    size_t close = t.find(']');
    line.isSection = true;
    // In "[Main]" close is 5, so the name is the 4 characters from index 1. Without a closing
    // bracket the rest of the line is the name.
    line.section = std::string(Trim(t.substr(1, close == std::string_view::npos ? t.npos : close - 1)));
  } else if (!t.empty() && t.front() != ';') {
    line.isKey = true;
    line.key = std::string(Trim(t.substr(0, t.find('='))));
  }
  // t is a view into text, so the move must come after the last use of t.
  line.text = std::move(text);
  return line;
}

bool ProfileFile::Load(const std::string& path) {
  lines_.clear();
  utf16_ = false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return errno == ENOENT;
  std::string bytes;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  bool readOk = !std::ferror(f);
  std::fclose(f);
  if (!readOk) return false;
  std::string text;
  if (bytes.compare(0, kUtf16LeBom.size(), kUtf16LeBom) == 0) {
    auto utf8 = Convert(bytes.substr(kUtf16LeBom.size()), "UTF-16LE", "UTF-8");
    if (!utf8) return false;
    text = std::move(*utf8);
    utf16_ = true;
  } else {
    text = bytes.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0 ? bytes.substr(kUtf8Bom.size()) : bytes;
  }
  for (auto& l : SplitLines(text)) lines_.push_back(Parse(std::move(l)));
  return true;
}

bool ProfileFile::Save(const std::string& path) const {
  std::string text;
  for (const auto& l : lines_) text += l.text + kLineEnd;
  std::string bytes;
  if (utf16_) {
    auto utf16 = Convert(text, "UTF-8", "UTF-16LE");
    if (!utf16) return false;
    bytes = std::string(kUtf16LeBom) + *utf16;
  } else {
    bytes = text;
  }
  return ReplaceFileContents(path, bytes);
}

// The first matching header wins. With headers at 0 and 4, the first section's range is 0 to 4,
// the end excluded.
std::optional<std::pair<size_t, size_t>> ProfileFile::SectionRange(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (!lines_[i].isSection || !SameName(lines_[i].section, section)) continue;
    size_t end = i + 1;
    while (end < lines_.size() && !lines_[end].isSection) ++end;
    return std::make_pair(i, end);
  }
  return std::nullopt;
}

std::optional<size_t> ProfileFile::KeyLine(std::string_view section, std::string_view key) const {
  auto range = SectionRange(section);
  if (!range) return std::nullopt;
  for (size_t i = range->first + 1; i < range->second; ++i)
    if (lines_[i].isKey && SameName(lines_[i].key, key)) return i;
  return std::nullopt;
}

std::optional<std::string> ProfileFile::Find(std::string_view section, std::string_view key) const {
  auto i = KeyLine(section, key);
  if (!i) return std::nullopt;
  const std::string& text = lines_[*i].text;
  size_t eq = text.find('=');
  if (eq == std::string::npos) return std::string();
  // Splits at the first '=', so "a=b=c" gives "b=c". Trimming comes before unquoting, which keeps
  // blanks inside the quotes.
  return Unquote(Trim(std::string_view(text).substr(eq + 1)));
}

void ProfileFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  // Going through Parse takes the name for later lookups from the same text that Save writes.
  Line line = Parse(std::string(key) + "=" + std::string(value));
  if (auto i = KeyLine(section, key)) {
    lines_[*i] = std::move(line);
    return;
  }
  auto range = SectionRange(section);
  if (!range) {
    lines_.push_back(Parse("[" + std::string(section) + "]"));
    lines_.push_back(std::move(line));
    return;
  }
  // after the section's last key, ahead of the blank lines that part it from the next section
  size_t at = range->second;
  while (at > range->first + 1 && Trim(lines_[at - 1].text).empty()) --at;
  // With the header at 3, a key at 4, blank lines at 5 and 6 and the next header at 7, at moves
  // from 7 to 5.
  lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(at), std::move(line));
}

void ProfileFile::RemoveKey(std::string_view section, std::string_view key) {
  if (auto i = KeyLine(section, key)) lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(*i));
}

// Takes the header and everything up to the next header, comments included; an absent section
// changes nothing.
void ProfileFile::RemoveSection(std::string_view section) {
  if (auto range = SectionRange(section))
    lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(range->first),
                 lines_.begin() + static_cast<ptrdiff_t>(range->second));
}

}  // namespace platform
