// Finding files as the original platform's file search did: a file's size and its attribute word
// (read-only, hidden, system, directory, archive). Linux keeps such attributes only on FAT file
// systems; elsewhere a file is read-only when nobody may write it, and the archive bit (the mark of
// an ordinary file that the list-of-paths form asks for) is set for every regular file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

constexpr uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
constexpr uint32_t FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr uint32_t FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;

struct FoundFile {
  std::string name;  // the last path element
  uint64_t size = 0;
  uint32_t attributes = 0;
};

// The file or folder at path; none when it does not exist.
std::optional<FoundFile> FindFile(const std::string& path);

// The entries of folder whose names end in suffix, compared without regard to case, as the search
// pattern "*.avi" matched; files and folders alike, in the order the folder lists them. Empty when the
// folder cannot be read.
std::vector<FoundFile> FindFiles(const std::string& folder, const std::string& suffix);

}  // namespace platform
