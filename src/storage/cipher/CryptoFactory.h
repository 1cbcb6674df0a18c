// The cipher factory, and the reader's step for enciphered recordings.
#pragma once

#include <cstdint>
#include <string>

class CryptoI;
class FileIOInstance;

// A new cipher without a key for type 1 (RC5); none for any other type.
CryptoI* CreateCrypto(int32_t type);
// Destroys a cipher; false for none.
bool DestroyCrypto(CryptoI* cipher);

// What a file object uses to make and destroy its cipher; tests hand a DiskFileIO their own.
struct CryptoFactory {
  CryptoI* (*create)(int32_t type) = CreateCrypto;
  bool (*destroy)(CryptoI* cipher) = DestroyCrypto;
};

// The AVI reader's step for a file whose first twelve bytes are not a plain header (magic "RIFF" or
// "QIFF", form "AVI " or "AVIX"). header holds those twelve bytes as read; fileName is the name the
// file was opened with. When the bytes are the shifted magic of an enciphered recording and its key is
// found, the step attaches the cipher to file and loads its decipher window 1 so that the file reads as
// a plain AVI file from position 0 ("RIFF" and the size at offset 4), and returns true. Otherwise it
// returns false and the reader refuses the file.
bool OpenEncipheredRecording(FileIOInstance& file, const std::string& fileName, const uint8_t header[12]);
