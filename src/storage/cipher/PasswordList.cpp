/*
 * Keeps keys by file name in one mutex-guarded vector, where names stay unique because SetPassword
 * searches and appends under the same lock.
 */
#include "storage/cipher/PasswordList.h"

#include <mutex>

namespace {

struct KeyList {
  std::mutex lock;
  std::vector<PWDInfo> entries;
};

KeyList& List() {
  static KeyList list;
  return list;
}

}  // namespace

std::optional<std::string> FindPassword(const std::string& fileName) {
  KeyList& list = List();
  std::lock_guard<std::mutex> guard(list.lock);
  for (const PWDInfo& e : list.entries)
    if (e.fileName == fileName) return e.key;
  return std::nullopt;
}

void SetPassword(const std::string& fileName, const char* key) {
  if (key == nullptr) return;
  KeyList& list = List();
  std::lock_guard<std::mutex> guard(list.lock);
  for (PWDInfo& e : list.entries) {
    if (e.fileName == fileName) {
      e.key = key;
      return;
    }
  }
  list.entries.push_back({fileName, key});
}

std::vector<PWDInfo> PasswordEntries() {
  KeyList& list = List();
  std::lock_guard<std::mutex> guard(list.lock);
  // The copy lets the reader call SetPassword while it walks the entries, without meeting a held
  // lock or a reallocated vector.
  return list.entries;
}
