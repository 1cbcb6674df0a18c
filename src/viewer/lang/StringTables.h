// The program's string tables, one per language (resources/strings/, compiled in), and the look-up
// that GetLangString makes in them: the table of the UI language itself, else the table stored for its
// primary language (for Chinese the one of its script), else, for a language with no table at all,
// English. An entry missing in the table found is an empty text: there is no fallback to another
// language for single entries.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/LangId.h"
#include "viewer/lang/StringTable.h"

namespace viewer {

class StringTables {
 public:
  // The program's own tables, read once (safe from any thread).
  static const StringTables& Program();

  explicit StringTables(std::map<platform::LANGID, StringTable> tables) : tables_(std::move(tables)) {}

  const StringTable* TableFor(platform::LANGID language) const;
  std::string Lookup(platform::LANGID language, uint32_t id) const;
  std::vector<platform::LANGID> Languages() const;
  const StringTable* Stored(platform::LANGID language) const;  // exactly that language's, or null

 private:
  std::map<platform::LANGID, StringTable> tables_;
};

}  // namespace viewer
