// The audio of a saved file: each recorded chunk (one second of the card's IMA ADPCM) becomes one
// second of 16-bit mono PCM at the recorder's rate, and the "USR1" user trailer behind it goes along.
#pragma once

#include <cstdint>

struct AVIChunk;

constexpr uint32_t kSavedAudioRate = 16160;
// One second of 16-bit mono PCM: 32 blocks of 505 samples.
constexpr uint32_t kSavedAudioChunkBytes = 32320;
// What one second of the recorder's IMA ADPCM takes: 32 blocks of 256 bytes.
constexpr uint32_t kRecordedAudioChunkMax = 8192;
constexpr uint32_t kRecordedAdpcmBlockAlign = 256;
// The room the decoded second is made in: twice the second, so that a bigger chunk never overflows it.
constexpr uint32_t kSavedAudioBufferBytes = 64640;

// Decodes the chunk's IMA ADPCM into out (kSavedAudioBufferBytes of room): true when it made the whole
// second. A chunk above kRecordedAudioChunkMax bytes, or one that decodes to any other length, leaves
// kSavedAudioChunkBytes of silence in out instead.
bool ConvertSavedAudio(const uint8_t* data, uint32_t size, uint8_t* out);

// The "USR1" trailer the reader placed behind the chunk's data: its 6 header bytes and the payload, as
// the writer puts it behind the saved chunk. None (null, 0) when the bytes there are no such trailer,
// its length is above 498, or any of it lies outside the chunk's buffer.
struct UserTrailer {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};
UserTrailer SavedUserTrailer(const AVIChunk& chunk);
