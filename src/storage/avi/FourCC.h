// Four-character ids of the recording format. In memory an id is one 32-bit number with its first
// character in the most significant byte, so that ids compare as numbers; in a file it is the four
// characters in order.
#pragma once

#include <cstdint>

constexpr uint32_t FourCC(const char (&s)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 8 | static_cast<uint8_t>(s[3]);
}
// The id whose four characters stand at p, as read from a file.
constexpr uint32_t FourCC(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
// Writes the id's four characters at p, in file order.
inline void PutFourCC(uint8_t* p, uint32_t id) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(id >> (24 - 8 * i));
}

// The chunk ids of the movie data.
constexpr uint32_t kIdVideoDb = FourCC("00db");
constexpr uint32_t kIdVideoDc = FourCC("00dc");
constexpr uint32_t kIdAudio = FourCC("01wb");
// The user trailer behind an audio chunk's data: {"USR1", u16 length} and the user data.
constexpr uint32_t kIdUsr1 = FourCC("USR1");
constexpr uint32_t kUsr1Header = 6;
