/*
 * Enciphers and deciphers 8-byte blocks with a word table derived from a key text. SetKey stores
 * the text and Schedule builds the table from it; ReKey repeats that step from the stored text,
 * and Process runs the table over a buffer. Without an accepted key Process handles nothing and
 * returns 0. Blocks are not chained, so a range may start at any block boundary.
 */
#include "storage/cipher/RC5.h"

#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t Rotl(uint32_t x, uint32_t n) {
  n &= 31;
  return n == 0 ? x : (x << n) | (x >> (32 - n));
}
uint32_t Rotr(uint32_t x, uint32_t n) {
  n &= 31;
  return n == 0 ? x : (x >> n) | (x << (32 - n));
}


// Key material is a secret: overwrite it before its memory goes back.
template <typename T>
void Wipe(std::vector<T>& v) {
  // Volatile writes keep the compiler from dropping stores to memory that is about to be released.
  volatile T* p = v.data();
  for (size_t i = 0; i < v.size(); ++i) p[i] = 0;
  v.clear();
}

}  // namespace

RC5::~RC5() { Forget(); }

void RC5::Forget() {
  Wipe(l_);
  Wipe(s_);
  Wipe(k_);
  volatile char* p = key_;
  for (size_t i = 0; i < sizeof key_; ++i) p[i] = 0;
  b_ = c_ = 0;
  ready_ = false;
}

void RC5::ExpandKey(const uint8_t* k, uint32_t b, uint32_t c, uint32_t r, uint32_t* s) {
  const uint32_t t = 2 * r + 2;
  std::vector<uint32_t> l(c, 0);
  // Running from the last byte down packs each word little-endian: 01 02 03 04 becomes 0x04030201.
  // c must be at least 1 and cover b / 4 rounded up.
  for (uint32_t i = b; i-- > 0;) l[i / 4] = Rotl(l[i / 4], 8) + k[i];
  s[0] = kP32;
  for (uint32_t i = 1; i < t; ++i) s[i] = s[i - 1] + kQ32;
  uint32_t a = 0, bb = 0, i = 0, j = 0;
  for (uint32_t n = 3 * std::max(t, c); n > 0; --n) {
    a = s[i] = Rotl(s[i] + a + bb, 3);
    bb = l[j] = Rotl(l[j] + a + bb, a + bb);
    i = (i + 1) % t;
    j = (j + 1) % c;
  }
  Wipe(l);
}

void RC5::EncipherBlock(const uint32_t* s, uint32_t r, uint32_t& a, uint32_t& b) {
  a += s[0];
  b += s[1];
  for (uint32_t k = 1; k <= r; ++k) {
    a = Rotl(a ^ b, b) + s[2 * k];
    b = Rotl(b ^ a, a) + s[2 * k + 1];
  }
}

void RC5::DecipherBlock(const uint32_t* s, uint32_t r, uint32_t& a, uint32_t& b) {
  // Undoes the rounds last to first, b before a, since b was enciphered with the already changed
  // a.
  for (uint32_t k = r; k >= 1; --k) {
    b = Rotr(b - s[2 * k + 1], a) ^ a;
    a = Rotr(a - s[2 * k], b) ^ b;
  }
  b -= s[1];
  a -= s[0];
}

bool RC5::SetKey(const char* key) {
  if (key == nullptr) return false;
  const size_t len = strnlen(key, kMaxKeyChars + 1);
  if (len == 0 || len > kMaxKeyChars) {
    Forget();
    return false;
  }
  char copy[kMaxKeyChars + 1] = {};
  memcpy(copy, key, len);  // the caller may pass our own field back (ReKey)
  // The whole field is copied, so its zero tail also removes the rest of a longer earlier key.
  memcpy(key_, copy, sizeof key_);
  volatile char* p = copy;
  for (size_t i = 0; i < sizeof copy; ++i) p[i] = 0;
  return Schedule();
}

bool RC5::Schedule() {
  b_ = static_cast<uint32_t>(strlen(key_));
  w_ = kWordBits;
  r_ = kRounds;
  t_ = kTableWords;
  // Eight characters give 3 words, the third still zero when the mixing begins.
  c_ = KeyWords(b_);
  Wipe(l_);
  Wipe(k_);
  Wipe(s_);
  l_.assign(c_, 0);
  // The recorder's key bytes: the text from its second character on, then its terminating zero.
  k_.assign(b_, 0);
  // "abc" yields 'b', 'c', 0.
  for (uint32_t i = 0; i < b_; ++i) k_[i] = static_cast<uint8_t>(key_[i + 1]);
  s_.assign(t_, 0);
  ExpandKey(k_.data(), b_, c_, r_, s_.data());
  ready_ = true;
  return true;
}

void RC5::ReKey() {
  if (key_[0] != '\0') Schedule();
}

uint32_t RC5::Process(const uint8_t* src, int32_t length, uint8_t* dst, bool encipher) {
  if (length < static_cast<int32_t>(kBlockBytes) || !ready_ || src == nullptr || dst == nullptr) return 0;
  // A partial block at the end is left out: 20 bytes give 2 blocks and a return of 16.
  const uint32_t blocks = static_cast<uint32_t>(length) / kBlockBytes;
  const uint8_t* in = src;
  uint8_t* out = dst;
  for (uint32_t n = 0; n < blocks; ++n) {
    // Both words are loaded before either is stored, which is what lets source and destination be
    // one buffer.
    a_ = platform::Le32(in + 8 * n);
    bw_ = platform::Le32(in + 8 * n + 4);
    if (encipher)
      EncipherBlock(s_.data(), r_, a_, bw_);
    else
      DecipherBlock(s_.data(), r_, a_, bw_);
    platform::Put32(out + 8 * n, a_);
    platform::Put32(out + 8 * n + 4, bw_);
  }
  return blocks * kBlockBytes;
}

uint32_t RC5::Encrypt(const uint8_t* source, int32_t length, uint8_t* destination) {
  return Process(source, length, destination, true);
}
uint32_t RC5::Decrypt(const uint8_t* source, int32_t length, uint8_t* destination) {
  return Process(source, length, destination, false);
}
