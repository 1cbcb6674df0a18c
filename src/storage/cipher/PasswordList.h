// The process-wide list of keys that opened enciphered recordings, one entry per file name, so that
// a recording opened once opens again without asking. It only grows while the program runs and has
// no lock: two enciphered recordings are never opened at the same time.
#pragma once

#include <string>
#include <vector>

struct PWDInfo {
  std::string fileName;  // as the recording was opened (UTF-8)
  std::string key;
};

// The key kept for exactly that name (case-sensitive), or none. The text stays valid until the
// next SetPassword for the same name; callers copy it.
const char* FindPassword(const std::string& fileName);

// Replaces the key kept for the name with a copy of key, or appends a new entry; no key does nothing.
void SetPassword(const std::string& fileName, const char* key);

// The kept entries in list order (the reader tries them on a recording it has no key for).
const std::vector<PWDInfo>& PasswordEntries();
