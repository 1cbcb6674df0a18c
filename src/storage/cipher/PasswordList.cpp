#include "storage/cipher/PasswordList.h"

namespace {

std::vector<PWDInfo>& List() {
  static std::vector<PWDInfo> list;
  return list;
}

}  // namespace

const char* FindPassword(const std::string& fileName) {
  for (const PWDInfo& e : List())
    if (e.fileName == fileName) return e.key.c_str();
  return nullptr;
}

void SetPassword(const std::string& fileName, const char* key) {
  if (key == nullptr) return;
  for (PWDInfo& e : List()) {
    if (e.fileName == fileName) {
      e.key = key;
      return;
    }
  }
  List().push_back({fileName, key});
}

const std::vector<PWDInfo>& PasswordEntries() { return List(); }
