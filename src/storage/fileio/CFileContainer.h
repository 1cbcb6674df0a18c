// A whole-file buffer: the tool box's format worker keeps the card's "Default_Folder.ini" in one across
// a format of the card and writes it back afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CFileContainer {
 public:
  CFileContainer() = default;
  CFileContainer(const CFileContainer&) = delete;
  CFileContainer& operator=(const CFileContainer&) = delete;

  // Keeps the path and reads the whole file; the byte count, 0 (nothing held) when the file cannot be
  // opened, is empty, cannot be read or does not fit in 32 bits.
  uint32_t Load(const std::string& path);
  // Creates (truncates) the file at the kept path and writes the whole buffer. TRUE releases the
  // buffer; FALSE when nothing is held or the file cannot be created or written, and then a buffer
  // that was held is kept, so the data survives for another attempt.
  bool Save();

  uint64_t Size() const { return m_size; }
  const uint8_t* Data() const { return m_data.get(); }
  const std::string& Path() const { return m_path; }

 private:
  uint64_t m_size = 0;
  std::unique_ptr<uint8_t[]> m_data;
  std::string m_path;
};
