// The reader's side of enciphered recordings: recognising the shifted magic, finding the key (kept
// keys, then event 0 of the registry) and loading the decipher window so that the rest of the
// opening reads a plain AVI file.
#pragma once

#include <cstdint>
#include <string>

class FileIOInstance;

// The request of event 0: which recording asks for its key, and the hint from its "cryp" chunk.
struct CryptKeyRequest {
  const char* fileName;  // UTF-8, as the recording was opened
  const char16_t* hint;  // NUL-terminated, or none
};

// The "cryp" chunk's data: the check block, the cipher type and the hint field.
constexpr uint32_t kCrypChunkUsedBytes = 276;
constexpr uint32_t kCrypHintOffset = 20;
constexpr uint32_t kCrypHintMaxChars = 127;
constexpr int kMaxKeyRequests = 4;

// The shift value of a file whose first four bytes are "RIFF" shifted by it, when the shift names
// cipher type 1; 0 otherwise (not an enciphered recording).
uint32_t EncipheredShift(const uint8_t magic[4]);

// The AVI reader's step for a file whose first twelve bytes are not a plain header (magic "RIFF" or
// "QIFF", form "AVI " or "AVIX"). header holds those twelve bytes as read; fileName is the name the
// file was opened with. When the bytes are the shifted magic of an enciphered recording and its key is
// found, the step attaches the cipher to file and loads its decipher window 1 so that the file reads as
// a plain AVI file from position 0 ("RIFF" and the size at offset 4), and returns true. Otherwise it
// returns false and the reader refuses the file.
bool OpenEncipheredRecording(FileIOInstance& file, const std::string& fileName, const uint8_t header[12]);
