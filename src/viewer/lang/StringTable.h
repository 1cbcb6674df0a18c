// One language's string table: the entries of one file, by string id.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace viewer {

class StringTable {
 public:
  // Reads "id<TAB>text" lines ('#' lines and blank lines are comments; in a text \n, \t and \\ stand
  // for a line break, a tab and a backslash). Lines that are not entries are passed over.
  static StringTable Parse(std::string_view text);

  // The entry, or nullptr when the table has none.
  const std::string* Find(uint32_t id) const;
  size_t Size() const { return entries_.size(); }
  const std::map<uint32_t, std::string>& Entries() const { return entries_; }

 private:
  std::map<uint32_t, std::string> entries_;
};

}  // namespace viewer
