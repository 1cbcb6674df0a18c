// The cipher interface of enciphered recordings. A cipher is made without a key, becomes ready with
// SetKey, and is re-keyed from its kept key text before every range a file object processes.
#pragma once

#include <cstdint>

class CryptoI {
 public:
  // false for none; true when the key schedule is ready. The key is 8-bit NUL-terminated text.
  virtual bool SetKey(const char* key) = 0;
  virtual const char* GetKey() = 0;
  // Recomputes the key schedule from the kept key text (nothing when no key was set).
  virtual void ReKey() = 0;
  // Process whole 8-byte blocks of source into destination (which may be the same buffer); the
  // number of bytes processed, 0 when length < 8 or no key is set.
  virtual uint32_t Encrypt(const uint8_t* source, int32_t length, uint8_t* destination) = 0;
  virtual uint32_t Decrypt(const uint8_t* source, int32_t length, uint8_t* destination) = 0;
  virtual int32_t GetType() = 0;  // 1 for RC5

  virtual ~CryptoI() = default;
};
