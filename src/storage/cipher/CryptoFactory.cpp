// The cipher factory: the file object makes and destroys its cipher by type through these two.
#include "storage/cipher/CryptoFactory.h"

#include "storage/cipher/RC5.h"

CryptoI* CreateCrypto(int32_t type) {
  if (type == RC5::kType) return new RC5();
  return nullptr;
}

// Only a cipher of a type this factory makes is destroyed; any other is not ours to delete.
bool DestroyCrypto(CryptoI* cipher) {
  if (cipher == nullptr || cipher->GetType() != RC5::kType) return false;
  delete static_cast<RC5*>(cipher);
  return true;
}
