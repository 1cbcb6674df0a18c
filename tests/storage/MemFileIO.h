// An in-memory file object for the writer's tests: it records every byte written and can be told
// to fail writes, which a real file cannot be made to do on demand.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "storage/cipher/CryptoFactory.h"
#include "storage/cipher/CryptoI.h"
#include "storage/fileio/FileIOInstance.h"

// The bytes stay in data after Close, so a test can look at what was written. Reads and writes
// share one position. The cipher object made by SetCrypto belongs to this file until Close or a
// change of type destroys it.
class MemFileIO : public FileIOInstance {
 public:
  ~MemFileIO() { Close(); }

  std::vector<uint8_t> data;
  bool failOpen = false;
  // Counts down with each write that succeeds; at 0 every further Write gives -1 with ENOSPC. With
  // 2, two writes pass and the third fails.
  int writesBeforeFailure = -1;  // -1: never fail
  bool failEncrypt = false;
  int32_t closeResult = 0;  // what Close reports (a flush that failed: -1)
  std::string openedName, openedMode;
  std::vector<uint8_t> window;

  intptr_t Open(const std::string& name, const std::string& mode) override {
    if (failOpen) {
      errno = EACCES;
      return 0;
    }
    openedName = name;
    openedMode = mode;
    if (mode[0] == 'w') data.clear();
    pos_ = 0;
    open_ = true;
    return 1;
  }
  uint32_t Read(void* dst, uint32_t count) override {
    // All or nothing: asking for 10 bytes with 4 left gives 0 and does not move the position.
    if (!open_ || pos_ + count > data.size()) return 0;
    memcpy(dst, data.data() + pos_, count);
    pos_ += count;
    return count;
  }
  int32_t Write(const void* src, uint32_t count) override {
    if (!open_ || count == 0) return 0;
    if (writesBeforeFailure == 0) {
      errno = ENOSPC;
      return -1;
    }
    if (writesBeforeFailure > 0) --writesBeforeFailure;
    // Grows the data only when the write ends past it, so rewriting a header in the middle keeps
    // what follows. After a seek beyond the end, the gap is filled with zeros.
    if (pos_ + count > data.size()) data.resize(pos_ + count);
    memcpy(data.data() + pos_, src, count);
    pos_ += count;
    return static_cast<int32_t>(count);
  }
  int64_t Seek(int64_t offset, int32_t origin) override {
    if (!open_) return -1;
    int64_t base = origin == 0 ? 0 : origin == 1 ? int64_t(pos_) : int64_t(data.size());
    if (base + offset < 0) return -1;
    pos_ = size_t(base + offset);
    return int64_t(pos_);
  }
  int64_t Position(int32_t which) override { return !open_ ? -1 : which == 2 ? int64_t(data.size()) : int64_t(pos_); }
  int32_t Close() override {
    if (crypto_) DestroyCrypto(crypto_);
    crypto_ = nullptr;
    const bool wasOpen = open_;
    open_ = false;
    // A second Close gives 0, so a failure set in closeResult is reported once per Open.
    return wasOpen ? closeResult : 0;
  }
  bool IsOpen() override { return open_; }
  int64_t Tell() override { return int64_t(pos_); }
  int32_t Error() override { return 0; }
  int32_t Eof() override { return 0; }
  bool SetCrypto(int32_t type, const char* key) override {
    // The same type keeps its cipher object; a null key then leaves the key already set in place.
    if (crypto_ && crypto_->GetType() != type) {
      DestroyCrypto(crypto_);
      crypto_ = nullptr;
    }
    if (!crypto_) crypto_ = CreateCrypto(type);
    if (!crypto_) return false;
    if (key) crypto_->SetKey(key);
    return true;
  }
  CryptoI* GetCrypto() override { return crypto_; }
  // Window 1 as the disk file keeps it; reads here do not consult it (tests look at it directly).
  int32_t DecryptRange(int64_t start, uint32_t length, uint32_t skip) override {
    window.clear();
    if (!crypto_ || start + skip + length > int64_t(data.size())) return 0;
    // The window begins at start, but the first skip bytes stay zero: skip 16 and length 100 make
    // 116 bytes, deciphered from the 17th on.
    window.assign(skip + length, 0);
    crypto_->ReKey();
    return int32_t(crypto_->Decrypt(data.data() + start + skip, int32_t(length), window.data() + skip));
  }
  int32_t DecryptRange2(int64_t, uint32_t, uint32_t) override { return 0; }
  int32_t EncryptRange(int64_t start, uint32_t length, uint32_t) override {
    // Enciphers in place; on any of these refusals the result is 0 and data is unchanged.
    if (!crypto_ || failEncrypt || start + length > int64_t(data.size())) return 0;
    crypto_->ReKey();
    return int32_t(crypto_->Encrypt(data.data() + start, int32_t(length), data.data() + start));
  }
  uint8_t* GetDecryptBuffer() override { return window.empty() ? nullptr : window.data(); }
  uint8_t* GetDecryptBuffer2() override { return nullptr; }

 private:
  size_t pos_ = 0;
  bool open_ = false;
  CryptoI* crypto_ = nullptr;
};
