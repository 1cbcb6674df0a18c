// The process's one card file system, for the length of a test: whatever card the test selected is
// let go and the card-removed callback it registered is dropped when the test ends, so that the next
// test starts with no card and no callback into a finished test's variables.
#pragma once

#include "storage/card/QDiskSystem.h"

class CardFileSystemSession {
 public:
  CardFileSystemSession() = default;
  ~CardFileSystemSession() {
    fs.Uninit();
    fs.SetCardRemovedCallback(nullptr);
  }
  CardFileSystemSession(const CardFileSystemSession&) = delete;
  CardFileSystemSession& operator=(const CardFileSystemSession&) = delete;

  QDiskSystem& fs = QDiskSystem::Instance();
};

// Puts a stand-in in the card file system's place for the lifetime of the object, then puts back
// the one registered before.
class ScopedCardFileSystem {
 public:
  // The card file system is made first, so that making it later cannot take the stand-in's place.
  explicit ScopedCardFileSystem(CardFileSystemHook* standIn)
      : previous_((QDiskSystem::Instance(), RegisterCardFileSystem(standIn))) {}
  ~ScopedCardFileSystem() { RegisterCardFileSystem(previous_); }
  ScopedCardFileSystem(const ScopedCardFileSystem&) = delete;
  ScopedCardFileSystem& operator=(const ScopedCardFileSystem&) = delete;

 private:
  CardFileSystemHook* previous_;
};
