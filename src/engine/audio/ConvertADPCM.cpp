/*
 * Decodes mono IMA ADPCM block by block. ConvertADPCM works out how many whole blocks both source
 * and destination can hold; DecodeBlock then seeds the predictor and index from each header and
 * runs DecodeNibble over the data, while one SampleWriter carries the output position across
 * blocks. SampleWriter checks no bounds, so that count is what keeps the writes inside dst.
 */
#include "engine/audio/ConvertADPCM.h"

#include <algorithm>

namespace {

// The published IMA ADPCM step and index tables.
constexpr int16_t kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// The nibble's top bit is only the sign, so both halves are equal: magnitudes 0 to 3 move one step
// down the table, 4 to 7 move 2 to 8 steps up.
constexpr int kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kMaxStepIndex = 88;
constexpr uint32_t kBlockHeader = 4;

class SampleWriter {
 public:
  SampleWriter(uint8_t* dst, bool out16, bool unsignedOut) : m_dst(dst), m_out16(out16), m_unsigned(unsignedOut) {}
  void Put(int sample) {
    if (m_out16) {
      // Flipping the top bit turns signed into unsigned: -32768 becomes 0 and 0 becomes 32768.
      const auto v = static_cast<uint16_t>(static_cast<int16_t>(sample) ^ (m_unsigned ? 0x8000 : 0));
      *m_dst++ = static_cast<uint8_t>(v);
      *m_dst++ = static_cast<uint8_t>(v >> 8);
    } else {
      *m_dst++ = static_cast<uint8_t>((static_cast<uint16_t>(sample) >> 8) ^ (m_unsigned ? 0x80 : 0));
    }
  }

 private:
  uint8_t* m_dst;
  bool m_out16;
  bool m_unsigned;
};

int DecodeNibble(int nibble, int& predictor, int& index) {
  const int step = kStepTable[index];
  // At index 0 the step is 7: nibble 7 adds 0 + 1 + 3 + 7 = 11 and raises the index to 8, while
  // nibble 15 subtracts 11.
  int difference = step >> 3;
  if (nibble & 1) difference += step >> 2;
  if (nibble & 2) difference += step >> 1;
  if (nibble & 4) difference += step;
  if (nibble & 8) difference = -difference;
  predictor = std::clamp(predictor + difference, -32768, 32767);
  index = std::clamp(index + kIndexTable[nibble], 0, kMaxStepIndex);
  return predictor;
}

void DecodeBlock(const uint8_t* block, uint32_t blockAlign, SampleWriter& out) {
  int predictor = static_cast<int16_t>(block[0] | block[1] << 8);
  // The index comes from the data, so it is clamped before it reaches the 89-entry step table.
  int index = std::clamp<int>(static_cast<int16_t>(block[2] | block[3] << 8), 0, kMaxStepIndex);
  out.Put(predictor);
  for (uint32_t i = kBlockHeader; i < blockAlign; ++i) {
    out.Put(DecodeNibble(block[i] & 0x0F, predictor, index));
    out.Put(DecodeNibble(block[i] >> 4, predictor, index));
  }
}

}  // namespace

uint32_t AdpcmDecodedBytes(uint32_t srcBytes, uint32_t blockAlign, bool out16) {
  if (blockAlign <= kBlockHeader) return 0;
  return srcBytes / blockAlign * AdpcmSamplesPerBlock(blockAlign) * (out16 ? 2 : 1);
}

uint32_t ConvertADPCM(const uint8_t* src, uint32_t srcBytes, uint8_t* dst, uint32_t dstCapacity,
                      uint32_t blockAlign, bool out16, bool unsignedOut) {
  if (!src || !dst || blockAlign <= kBlockHeader) return 0;
  const uint32_t blockOut = AdpcmSamplesPerBlock(blockAlign) * (out16 ? 2 : 1);
  // With 256-byte blocks and 16-bit output, 4096 source bytes hold 16 blocks but a dst of 10000
  // bytes takes only 9 of 1010, so 9090 bytes are written. The check above keeps both divisors
  // above 0.
  const uint32_t blocks = std::min(srcBytes / blockAlign, dstCapacity / blockOut);
  SampleWriter out(dst, out16, unsignedOut);
  for (uint32_t b = 0; b < blocks; ++b) DecodeBlock(src + b * blockAlign, blockAlign, out);
  return blocks * blockOut;
}
