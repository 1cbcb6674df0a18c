// The recorder header of a recording: 72 bytes in form "0500", 36 bytes in the older form "0400"
// (no owner id, no flags). Byte-exact and little-endian wherever it is stored; this struct is its
// in-memory view.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

constexpr size_t kPZAviHeaderSize = 72;
constexpr size_t kPZAviHeaderOldSize = 36;
constexpr uint32_t kPZAviHeaderQiffFlag = 0x1;  // flags bit 0: the file begins with "QIFF"
constexpr uint8_t kPZAviHeaderCardKind = 4;     // byte 4 of headers built from card recordings
constexpr uint16_t kPZAviHeaderMaxMiB = 128;    // a recording fills at most one 128 MiB slot
// Where the stored form (and the 72-byte view the recording filter and its event see) keeps the
// owner id and the flags.
constexpr size_t kPZAviHeaderOwnerAt = 36;
constexpr size_t kPZAviHeaderFlagsAt = 40;

struct PZAviHeader {
  char version[4] = {'0', '5', '0', '0'};  // "0500", or "0400" for the 36-byte form
  uint8_t kind = 0;                         // byte 4
  uint16_t width = 0;                       // 5
  uint16_t height = 0;                      // 7
  uint8_t resolution = 0;                   // 15, see ResolutionCode
  uint8_t index = 0;                        // 16: directory index, stored by the card recording list
  uint8_t fps = 0;                          // 17
  uint8_t date[6] = {};                     // 18: year - 2000, month, day, hour, minute, second
  uint16_t sizeMiB = 0;                     // 24
  uint8_t lock = 0;                         // 26: lock byte, stored by the card recording list
  uint8_t noFrames = 0;                     // 27: 1 when the recording has no usable frames
  uint16_t group = 0;                       // 28
  uint32_t totalFrames = 0;                 // 32
  uint32_t ownerId = 0;                     // 36 ("0500" only)
  uint32_t flags = 0;                       // 40 ("0500" only)

  bool IsOldForm() const { return version[1] == '4'; }

  // Reads a stored header: 72 bytes with "0500" or 36 bytes with "0400" (a longer buffer is read as
  // the form its version names). Anything else gives none.
  static std::optional<PZAviHeader> Parse(const uint8_t* data, size_t size);
  // The 72-byte form; unused bytes are 0.
  std::array<uint8_t, kPZAviHeaderSize> Serialize() const;
};

// The recorder's resolution code for a picture size; 0 for a size the recorder does not make.
uint8_t ResolutionCode(uint32_t width, uint32_t height);

// The id of the header chunk of an ordinary recording for a word (the writer's header version, or
// the reader's owner id): "pz" + ('h' + bits 8-15) + ('1' + bits 0-7), each character modulo 256;
// "pzh1" for 0. A FourCC number.
uint32_t HeaderChunkId(uint32_t word);
