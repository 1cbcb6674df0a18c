/*
 * Writes side data as chunks of id, size and bytes; one function does the file output and the
 * others choose the ids and the order. A header chunk goes out before its records, and its failure
 * stops the call before they are written. Nothing is rolled back, so after -1 the file may hold
 * part of a chunk.
 */
#include "storage/recorder/RecorderChunkWriter.h"

#include "platform/LittleEndian.h"
#include "storage/avi/FourCC.h"

int WriteRecorderChunk(FileIOInstance& file, uint32_t id, const void* data, uint32_t size) {
  if (data == nullptr || size == 0) return -1;
  uint8_t head[8];
  PutFourCC(head, id);
  platform::Put32(head + 4, size);
  if (file.Write(head, 8) != 8) return -1;
  return file.Write(data, size) == int32_t(size) ? 0 : -1;
}

int WriteGPSChunk(FileIOInstance& file, const void* records, uint32_t size) {
  return WriteRecorderChunk(file, FourCC("gps1"), records, size);
}

int WriteGSensorChunks(FileIOInstance& file, const void* records, uint32_t size, const uint8_t* header) {
  // Tested before the header goes out; otherwise a call without records would leave a lone header
  // chunk in the file.
  if (records == nullptr || size == 0) return -1;
  if (header && WriteRecorderChunk(file, FourCC("gsrh"), header, GSENSOR_INFO::kSize) != 0) return -1;
  return WriteRecorderChunk(file, FourCC("gsr1"), records, size);
}

int WriteIQChunks(FileIOInstance& file, const void* records, uint32_t size, const uint8_t* header) {
  if (records == nullptr || size == 0) return -1;
  if (header && WriteRecorderChunk(file, FourCC("iqdh"), header, kIQHeaderSize) != 0) return -1;
  return WriteRecorderChunk(file, FourCC("iqd1"), records, size);
}

int WriteHeaderChunk(FileIOInstance& file, const std::array<uint8_t, kPZAviHeaderSize>& header,
                     uint32_t version) {
  return WriteRecorderChunk(file, HeaderChunkId(version), header.data(), kPZAviHeaderSize);
}
