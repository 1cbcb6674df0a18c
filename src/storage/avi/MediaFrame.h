// The reader's records of one video frame (MediaFrame, reference-counted, data in a separate buffer)
// and one audio chunk (MediaPacket: header and data in one allocation, a user block behind the data).
// The player copies them whole into its queues.
#pragma once

#include <cstddef>
#include <cstdint>

// Video codes.
constexpr uint32_t kVideoNone = 0;
constexpr uint32_t kVideoRgb15 = 3;
constexpr uint32_t kVideoRgb24 = 7;
constexpr uint32_t kVideoMjpeg = 16;
constexpr uint32_t kVideoH264 = 19;
constexpr uint32_t kVideoCompressed17 = 17;  // a compressed code the reader and writer carry but name no format for
constexpr uint32_t kVideoHighestCode = kVideoH264;

// The codes whose frames are compressed data that the reader reads and the writer writes.
constexpr bool IsCompressedVideo(uint32_t code) {
  return code == kVideoMjpeg || code == kVideoCompressed17 || code == kVideoH264;
}

// Audio codes: the sample layout only (the format tag tells PCM from IMA ADPCM).
constexpr uint32_t kAudioNone = 0;
constexpr uint32_t kAudio8Mono = 1;
constexpr uint32_t kAudio8Stereo = 2;
constexpr uint32_t kAudio16Mono = 3;
constexpr uint32_t kAudio16Stereo = 4;
constexpr uint32_t kAudioHighestCode = kAudio16Stereo;
constexpr bool IsStereoAudio(uint32_t code) { return code == kAudio8Stereo || code == kAudio16Stereo; }
constexpr bool Is16BitAudio(uint32_t code) { return code == kAudio16Mono || code == kAudio16Stereo; }

// Format tags of the audio stream's WAVEFORMAT.
constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatAdpcm = 2;  // taken like PCM by the reader's table
constexpr uint16_t kWaveFormatImaAdpcm = 17;

constexpr uint32_t kFrameKey = 0x10;  // MediaFrame flags: a key frame

struct VideoFormat {
  uint32_t code = kVideoNone;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bytesPerLine = 0;  // 0 for compressed video
};

struct AudioFormat {
  uint32_t code = kAudioNone;
  uint32_t sampleRate = 0;
};

struct MediaFrame {
  VideoFormat format;
  uint32_t size;        // bytes of compressed data
  uint8_t* data;
  int64_t reserved0;    // written as 0 by the reader
  uintptr_t listIndex;  // filled by the player: the recording the frame belongs to
  void* codec;          // filled by the player: the decoder that read it
  int64_t timestamp;    // nanoseconds
  uint32_t frameNumber;
  uint32_t reserved1;   // never written by the reader
  uint32_t flags;       // kFrameKey
  uint8_t reserved2;    // written as 0 by the reader
  uint32_t refCount;
  void (*release)(MediaFrame*);  // called when refCount drops to 0
  uint32_t reserved3;   // never written by the reader
  // Bytes the data buffer holds. The reader refuses (delivers as empty) a frame that does not fit; a
  // caller handing in its own buffer (ReadVideoInto) sets it to the room behind data.
  uint32_t capacity;
};

// The user block behind a packet's audio data: this header, then the payload.
struct MediaUserBlock {
  uint32_t chunkNumber;    // the audio chunk it came behind
  uint32_t payloadOffset;  // 12: from the start of the block
  uint32_t payloadLength;
};
constexpr uint32_t kUserBlockHeader = 12;
constexpr uint32_t kUserPayloadMax = 498;
// Room a packet's buffer keeps behind the audio data for the user block.
constexpr uint32_t kUserBlockRoom = 510;

struct MediaPacket {
  AudioFormat format;
  uint32_t size;        // bytes of audio data
  uint32_t reserved0;   // written as 0
  uint8_t* data;        // directly behind the header in a packet made by the reader
  uintptr_t listIndex;  // filled by the player
  uint8_t* userBlock;   // behind the audio data, or none
  uint32_t userBlockSize;  // payload length + 12, 0 when there is none
  void* codec;          // filled by the player
  int64_t timestamp;    // nanoseconds
  // Bytes the data buffer holds (audio data and user block). A caller handing in its own buffer
  // (ReadAudioInto) sets it to the room behind data.
  uint32_t capacity;
};

// A zero-filled frame with a data buffer of capacity bytes, reference count 1 and a release function
// that frees both; none when the buffer cannot be had.
MediaFrame* MakeMediaFrame(const VideoFormat& format, uint32_t capacity);
// One allocation of header and capacity bytes of data; FreeMediaPacket frees it.
MediaPacket* MakeMediaPacket(const AudioFormat& format, uint32_t capacity);
void FreeMediaPacket(MediaPacket* packet);
