// RC5-32/8/b, the cipher of enciphered recordings. The block function is the published one; the key
// set-up keeps the recorder's two departures from the published rule (the number of key words and
// which bytes of the key text are used), without which its recordings do not decipher.
#pragma once

#include <cstdint>
#include <vector>

#include "storage/cipher/CryptoI.h"

class RC5 : public CryptoI {
 public:
  static constexpr int32_t kType = 1;
  static constexpr uint32_t kWordBits = 32;
  static constexpr uint32_t kRounds = 8;
  static constexpr uint32_t kTableWords = 2 * kRounds + 2;  // t
  static constexpr uint32_t kMaxKeyChars = 127;             // the key field holds 128 bytes with the NUL
  static constexpr uint32_t kP32 = 0xB7E15163;
  static constexpr uint32_t kQ32 = 0x9E3779B9;
  static constexpr uint32_t kBlockBytes = 8;

  RC5() = default;
  ~RC5() override;
  RC5(const RC5&) = delete;
  RC5& operator=(const RC5&) = delete;

  // Refuses none, the empty key and keys longer than 127 characters (the expansion would divide by
  // zero key words, the key field would overflow); a refused key leaves no key set.
  bool SetKey(const char* key) override;
  const char* GetKey() override { return key_; }
  void ReKey() override;
  uint32_t Encrypt(const uint8_t* source, int32_t length, uint8_t* destination) override;
  uint32_t Decrypt(const uint8_t* source, int32_t length, uint8_t* destination) override;
  int32_t GetType() override { return kType; }

  // The number of key words for a key of b bytes: one more than the published ceil(b / 4) when b is a
  // multiple of 4 but not of 32.
  static uint32_t KeyWords(uint32_t b) { return (8 * b) / 32 + (b % 32 != 0 ? 1 : 0); }

  // The published key expansion and block function for any word count c and round count r, shared by
  // the cipher and by its check against the published test vectors. s must hold 2r + 2 words.
  static void ExpandKey(const uint8_t* k, uint32_t b, uint32_t c, uint32_t r, uint32_t* s);
  static void EncipherBlock(const uint32_t* s, uint32_t r, uint32_t& a, uint32_t& b);
  static void DecipherBlock(const uint32_t* s, uint32_t r, uint32_t& a, uint32_t& b);

  uint32_t KeyBytes() const { return b_; }
  uint32_t KeyWordCount() const { return c_; }
  const std::vector<uint8_t>& KeyMaterial() const { return k_; }

 private:
  bool Schedule();
  void Forget();
  uint32_t Process(const uint8_t* src, int32_t length, uint8_t* dst, bool encipher);

  uint32_t w_ = kWordBits;
  uint32_t r_ = kRounds;
  uint32_t b_ = 0;
  uint32_t t_ = kTableWords;
  uint32_t c_ = 0;
  char key_[kMaxKeyChars + 1] = {};
  uint32_t a_ = 0, bw_ = 0;  // working words of the last block
  std::vector<uint32_t> l_;
  std::vector<uint32_t> s_;
  std::vector<uint8_t> k_;
  bool ready_ = false;
};
