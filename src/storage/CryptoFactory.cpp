// Until the cipher is built no type is known: no cipher is made, and no enciphered recording opens.
#include "storage/CryptoFactory.h"

#include "storage/CryptoI.h"

CryptoI* CreateCrypto(int32_t) { return nullptr; }

bool DestroyCrypto(CryptoI* cipher) {
  if (!cipher) return false;
  delete cipher;
  return true;
}

bool OpenEncipheredRecording(FileIOInstance&, const std::string&, const uint8_t[12]) { return false; }
