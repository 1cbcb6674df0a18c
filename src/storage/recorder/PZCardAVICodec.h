// The recording codec of recordings on the card: an AVI reader through a card file (a window on the
// recording volume) and a recorder-data reader that takes the recorder header from fixed places of
// the recording's first sector and the side data from blocks at the end of its 128 MiB slot.
#pragma once

#include <cstdint>

#include "storage/avi/AVIDec.h"
#include "storage/recorder/PZCodecInstance.h"
#include "storage/card/QDiskFileIO.h"

// Fixed places of a card recording (byte offsets in its file).
constexpr uint32_t kCardTotalFramesAt = 48;
constexpr uint32_t kCardWidthAt = 64;
constexpr uint32_t kCardHeightAt = 68;
constexpr uint32_t kCardFpsAt = 132;
constexpr uint32_t kCardDateAt = 310;
constexpr uint32_t kCardGroupAt = 321;
constexpr uint32_t kCardBlockTableAt = 322;
constexpr uint32_t kCardOwnerIdAt = 338;
constexpr uint32_t kCardMoviSizeAt = 504;  // u32 size of the "movi" list
constexpr uint32_t kCardMoviTagAt = 508;   // index offsets count from here
// The index header "00dc", u32 16, "idx1", u32 index size stands at this offset + the movi size.
constexpr uint32_t kCardIndexHeaderAt = 500;

// The writer side (the AVI writer part and its writer file object) joins this class with the AVI writer.
class PZCardAVICodec : public AVIDec, public PZCodecInstance {
 public:
  PZCardAVICodec();
  ~PZCardAVICodec() override;

  uint8_t* ReadGPSData(uint32_t* size) override;
  uint8_t* ReadGSensorData(uint32_t* size, uint8_t* header) override;
  uint8_t* ReadIQData(uint32_t* size, uint8_t* header) override;
  // A 72-byte header built from the fixed places, with the index damage test.
  uint8_t* ReadHeaderData(uint32_t* size) override;
  void FreeData(uint8_t* buffer) override { Release(buffer); }
  uint32_t ReadBlock(uint8_t** buffer, uint32_t count, uint16_t type, uint16_t timeOffset) override;

  int32_t ReadUserData(uint8_t** index, uint32_t* indexSize, uint8_t** data, uint32_t* dataSize);

  QDiskFileIO& Reader() { return m_reader; }

 private:
  // Reads count bytes at a file offset; false for any byte outside the recording's window.
  bool ReadAt(uint64_t offset, void* buffer, uint32_t count);
  uint64_t Window();
  // The block address of a type from the block table (0 there: the default); 0 when unreadable.
  uint32_t BlockAddress(uint16_t type);
  void CheckIndex(uint32_t totalFrames, uint32_t* frames, uint16_t* sizeMiB);

  QDiskFileIO m_reader;
};
