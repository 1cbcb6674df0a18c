// The cipher factory: a file object makes and destroys its cipher by type through it.
#pragma once

#include <cstdint>

class CryptoI;

// A new cipher without a key for type 1 (RC5); none for any other type.
CryptoI* CreateCrypto(int32_t type);
// Destroys a cipher; false for none.
bool DestroyCrypto(CryptoI* cipher);

// What a file object uses to make and destroy its cipher; tests hand a DiskFileIO their own.
struct CryptoFactory {
  CryptoI* (*create)(int32_t type) = CreateCrypto;
  bool (*destroy)(CryptoI* cipher) = DestroyCrypto;
};
