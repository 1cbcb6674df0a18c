// The recorder-data reader of a recording codec: the recorder header, GPS fixes, G-sensor samples,
// image-quality records and card blocks, whichever way the recording stores them. Every buffer it
// returns belongs to the caller, who frees it with FreeData.
#pragma once

#include <cstddef>
#include <cstdint>

struct AVIReadCtx;
class FileIOInstance;

class PZCodecInstance {
 public:
  // Buffer of GpsRawRecord records, or none (size 0).
  virtual uint8_t* ReadGPSData(uint32_t* size) = 0;
  // Buffer of GSENSOR_VALENTRY records, or none; fills the 7-byte header when one is given.
  virtual uint8_t* ReadGSensorData(uint32_t* size, uint8_t* header) = 0;
  // Buffer of image-quality records, or none; fills the 12-byte header when one is given.
  virtual uint8_t* ReadIQData(uint32_t* size, uint8_t* header) = 0;
  // The PZAviHeader (72 or 36 bytes), or none.
  virtual uint8_t* ReadHeaderData(uint32_t* size) = 0;
  virtual void FreeData(uint8_t* buffer) = 0;
  // Appends the card block of type ('g', 'r', 'q') to *buffer, which holds count bytes (grown as
  // needed, made when null), shifting its time stamps by timeOffset; returns the new byte count.
  virtual uint32_t ReadBlock(uint8_t** buffer, uint32_t count, uint16_t type, uint16_t timeOffset) = 0;

 protected:
  ~PZCodecInstance() = default;

  // Buffers handed out are malloc'd, so that ReadBlock can grow a caller's buffer.
  static uint8_t* Allocate(size_t size);
  static void Release(uint8_t* buffer);
};

// The "USR1" user blocks behind the audio chunks of an open, parsed recording, as ReadUserData of
// both codecs returns them: an index of 12-byte descriptors {u32 audio chunk number, u32 payload
// offset in the data buffer, u32 payload length} and one data buffer. 0, or -1 when an argument is
// missing or a trailer cannot be read. Reads never leave the file (size bytes).
int32_t ReadUserBlocks(AVIReadCtx* ctx, FileIOInstance* file, uint64_t size, uint8_t** index, uint32_t* indexSize,
                       uint8_t** data, uint32_t* dataSize);
