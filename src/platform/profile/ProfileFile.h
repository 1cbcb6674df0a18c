// One private-profile (ini) file as its lines, so that a writer changes only the line it means and
// keeps every comment, blank line and unknown line as it stood. Names of sections and keys compare
// without regard to ASCII case. Text in memory is UTF-8; a file that begins with a UTF-16 byte-order
// mark is read and written back as UTF-16 little-endian, any other file as UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ProfileFile {
 public:
  // A missing file loads as an empty one; false only when the file exists and cannot be read.
  bool Load(const std::string& path);
  // Writes the whole file back, whole or not at all (ReplaceFileContents).
  bool Save(const std::string& path) const;

  // The value of the first key of that name in the first section of that name, quotes removed;
  // empty when absent. A key line without '=' is a key with an empty value.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;

  void Set(std::string_view section, std::string_view key, std::string_view value);
  void RemoveKey(std::string_view section, std::string_view key);
  void RemoveSection(std::string_view section);

 private:
  struct Line {
    std::string text;      // as read, without the line ending
    std::string section;   // for a section header: its name
    std::string key;       // for a key line: its name
    bool isSection = false;
    bool isKey = false;
  };

  static Line Parse(std::string text);
  // The index of the section's header line and the end of its lines (the next header or the end).
  std::optional<std::pair<size_t, size_t>> SectionRange(std::string_view section) const;
  std::optional<size_t> KeyLine(std::string_view section, std::string_view key) const;

  std::vector<Line> lines_;
  bool utf16_ = false;
};

}  // namespace platform
