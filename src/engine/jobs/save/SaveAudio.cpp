/*
 * Turns a recorded audio chunk into a fixed second of PCM, or silence, and finds the user trailer
 * behind its data, checking the room before each read.
 */
#include "engine/jobs/save/SaveAudio.h"

#include <cstring>

#include "engine/audio/ConvertADPCM.h"
#include "platform/LittleEndian.h"
#include "storage/avi/FourCC.h"
#include "storage/avi/MediaDecoderInstance.h"

bool ConvertSavedAudio(const uint8_t* data, uint32_t size, uint8_t* out) {
  uint32_t made = 0;
  if (data && size <= kRecordedAudioChunkMax)
    made = ConvertADPCM(data, size, out, kSavedAudioBufferBytes, kRecordedAdpcmBlockAlign, true, false);
  if (made == kSavedAudioChunkBytes) return true;
  std::memset(out, 0, kSavedAudioChunkBytes);
  return false;
}

UserTrailer SavedUserTrailer(const AVIChunk& chunk) {
  // The size is compared with the capacity first, because the unsigned subtraction would otherwise
  // wrap to a huge remainder.
  if (!chunk.data || chunk.size > chunk.capacity || chunk.capacity - chunk.size < kUsr1Header) return {};
  const uint8_t* behind = chunk.data + chunk.size;
  if (FourCC(behind) != kIdUsr1) return {};
  const uint32_t length = platform::Le16(behind + 4);
  if (length > kUserPayloadMax || chunk.capacity - chunk.size - kUsr1Header < length) return {};
  return {behind, kUsr1Header + length};
}
