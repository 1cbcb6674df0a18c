// IMA ADPCM to PCM, as the recorder writes it: mono blocks of blockAlign bytes, each a 4-byte header
// (the first sample and the step index) followed by two samples a byte, low nibble first.
#pragma once

#include <cstdint>

// Samples one block of blockAlign bytes decodes to: the header's sample and two a data byte.
constexpr uint32_t AdpcmSamplesPerBlock(uint32_t blockAlign) { return blockAlign > 4 ? 2 * blockAlign - 7 : 0; }

// Bytes that srcBytes of IMA ADPCM decode to (whole blocks only; a shorter remainder is ignored).
uint32_t AdpcmDecodedBytes(uint32_t srcBytes, uint32_t blockAlign, bool out16);

// Decodes the whole blocks of src into dst as 16-bit little-endian samples (out16) or as the high
// byte of each (8-bit), signed or, with unsignedOut, offset to unsigned. Decodes no block that would
// not fit dstCapacity and returns the bytes written. The decoder state restarts at each block header,
// so any number of threads may decode at once.
uint32_t ConvertADPCM(const uint8_t* src, uint32_t srcBytes, uint8_t* dst, uint32_t dstCapacity,
                      uint32_t blockAlign, bool out16, bool unsignedOut);
