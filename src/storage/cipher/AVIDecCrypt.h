// The reader's side of enciphered recordings (its entry point, OpenEncipheredRecording, is declared
// in CryptoFactory.h where the reader finds it): recognising the shifted magic, finding the key (kept
// keys, then event 0 of the registry) and loading the decipher window so that the rest of the
// opening reads a plain AVI file.
#pragma once

#include <cstdint>

// The request of event 0: which recording asks for its key, and the hint from its "cryp" chunk.
struct CryptKeyRequest {
  const char* fileName;  // UTF-8, as the recording was opened
  const char16_t* hint;  // NUL-terminated, or none
};

constexpr uint32_t kCrypChunkUsedBytes = 276;
constexpr uint32_t kCrypHintOffset = 20;
constexpr uint32_t kCrypHintMaxChars = 127;
constexpr int kMaxKeyRequests = 4;

// The shift value of a file whose first four bytes are "RIFF" shifted by it, when the shift names
// cipher type 1; 0 otherwise (not an enciphered recording).
uint32_t EncipheredShift(const uint8_t magic[4]);
