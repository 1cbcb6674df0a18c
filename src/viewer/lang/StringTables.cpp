/*
 * Turns the files compiled in under :/strings into a map from language id to table, and answers
 * text look-ups from it. Program builds that map on its first call and hands out the same object
 * afterwards. Lookup goes through TableFor, which tries the exact language with Stored before it
 * falls back.
 */
#include "viewer/lang/StringTables.h"

#include <QDirIterator>
#include <QFile>

// Q_INIT_RESOURCE declares an external function, so it has to be used outside any namespace.
static void RegisterStringTables() { Q_INIT_RESOURCE(strings); }

namespace viewer {
namespace {

constexpr uint16_t kPrimaryChinese = 0x04;
constexpr platform::LANGID kChineseTraditional = 1028;
constexpr platform::LANGID kChineseSimplified = 2052;

// Taiwan, Hong Kong, Macao and the traditional script read the traditional table.
platform::LANGID ChineseTableFor(platform::LANGID language) {
  // The id 3076 (0x0C04) has sublanguage 3 and reads table 1028; 2052 (0x0804) has 2 and takes the
  // default.
  switch (platform::SubLanguage(language)) {
    case 1: case 3: case 5: case 0x1F: return kChineseTraditional;
    default: return kChineseSimplified;
  }
}

std::map<platform::LANGID, StringTable> LoadProgramTables() {
  RegisterStringTables();
  std::map<platform::LANGID, StringTable> tables;
  QDirIterator files(":/strings");
  while (files.hasNext()) {
    QString path = files.next();
    bool isNumber = false;
    uint id = files.fileName().toUInt(&isNumber);
    QFile file(path);
    // Without the range check, a file named 70000 would be cut to the 16-bit id 4464.
    if (!isNumber || id > 0xFFFF || !file.open(QIODevice::ReadOnly)) continue;
    QByteArray bytes = file.readAll();
    tables.emplace(platform::LANGID(id), StringTable::Parse(std::string_view(bytes.constData(), size_t(bytes.size()))));
  }
  return tables;
}

}  // namespace

const StringTables& StringTables::Program() {
  static const StringTables tables(LoadProgramTables());
  return tables;
}

const StringTable* StringTables::Stored(platform::LANGID language) const {
  auto it = tables_.find(language);
  return it == tables_.end() ? nullptr : &it->second;
}

const StringTable* StringTables::TableFor(platform::LANGID language) const {
  if (const StringTable* own = Stored(language)) return own;
  uint16_t primary = platform::PrimaryLanguage(language);
  if (primary == kPrimaryChinese) return Stored(ChineseTableFor(language));
  // The map is ordered by id, so the lowest stored id of the same primary language wins.
  for (const auto& [id, table] : tables_)
    if (platform::PrimaryLanguage(id) == primary) return &table;
  // a language without any table of its own would show no text at all
  return Stored(platform::kLangEnglish);
}

std::string StringTables::Lookup(platform::LANGID language, uint32_t id) const {
  const StringTable* table = TableFor(language);
  const std::string* entry = table ? table->Find(id) : nullptr;
  return entry ? *entry : std::string();
}

std::vector<platform::LANGID> StringTables::Languages() const {
  std::vector<platform::LANGID> ids;
  for (const auto& [id, table] : tables_) ids.push_back(id);
  return ids;
}

}  // namespace viewer
