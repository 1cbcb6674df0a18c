/*
 * Reads a text of numbered strings, one "number, tab, text" entry per line, into a table that is
 * then searched by number. Lines that do not fit this form are skipped without stopping the rest.
 */
#include "viewer/lang/StringTable.h"

#include <charconv>

namespace viewer {
namespace {

std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char next = text[++i];
    switch (next) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      default: out += '\\'; out += next; break;
    }
  }
  return out;
}

}  // namespace

StringTable StringTable::Parse(std::string_view text) {
  StringTable table;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    uint32_t id = 0;
    auto [rest, error] = std::from_chars(line.data(), line.data() + tab, id);
    // The number must fill the whole field before the tab, so "12x", an empty field or a value too
    // large for 32 bits drops the line.
    if (error != std::errc() || rest != line.data() + tab) continue;
    // A number that occurs twice keeps its later text.
    table.entries_[id] = Unescape(line.substr(tab + 1));
  }
  return table;
}

// The pointer leads into the table itself and must not outlive it.
const std::string* StringTable::Find(uint32_t id) const {
  auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace viewer
