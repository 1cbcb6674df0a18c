// The process-wide list of keys that opened enciphered recordings, one entry per file name, so that
// a recording opened once opens again without asking. It only grows while the program runs. Any
// thread that opens a recording may read or add to it: it is guarded, and hands out copies.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct PWDInfo {
  std::string fileName;  // as the recording was opened (UTF-8)
  std::string key;
};

// The key kept for exactly that name (case-sensitive), or none.
std::optional<std::string> FindPassword(const std::string& fileName);

// Replaces the key kept for the name with a copy of key, or appends a new entry; no key does nothing.
void SetPassword(const std::string& fileName, const char* key);

// The kept entries in list order (the reader tries them on a recording it has no key for).
std::vector<PWDInfo> PasswordEntries();
