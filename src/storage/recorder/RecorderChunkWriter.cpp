#include "storage/recorder/RecorderChunkWriter.h"

#include <vector>

#include "storage/recorder/PZAVICodec.h"

// The reader's id, in file order.
std::array<char, 4> RecorderHeaderChunkId(uint32_t version) {
  const uint32_t id = HeaderChunkId(version);  // first character in the most significant byte
  return {char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
}

int WriteRecorderChunk(FileIOInstance& file, const char id[4], const void* data, uint32_t size) {
  if (data == nullptr || size == 0) return -1;
  uint8_t head[8] = {uint8_t(id[0]), uint8_t(id[1]), uint8_t(id[2]), uint8_t(id[3]),
                     uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
  if (file.Write(head, 8) != 8) return -1;
  return file.Write(data, size) == int32_t(size) ? 0 : -1;
}

int WriteGPSChunk(FileIOInstance& file, const void* records, uint32_t size) {
  return WriteRecorderChunk(file, "gps1", records, size);
}

int WriteGSensorChunks(FileIOInstance& file, const void* records, uint32_t size, const uint8_t* header) {
  if (records == nullptr || size == 0) return -1;
  if (header && WriteRecorderChunk(file, "gsrh", header, GSENSOR_INFO::kSize) != 0) return -1;
  return WriteRecorderChunk(file, "gsr1", records, size);
}

int WriteIQChunks(FileIOInstance& file, const void* records, uint32_t size, const uint8_t* header) {
  if (records == nullptr || size == 0) return -1;
  if (header && WriteRecorderChunk(file, "iqdh", header, kIQHeaderSize) != 0) return -1;
  return WriteRecorderChunk(file, "iqd1", records, size);
}

int WriteHeaderChunk(FileIOInstance& file, const std::array<uint8_t, kPZAviHeaderSize>& header,
                     uint32_t version) {
  const std::array<char, 4> id = RecorderHeaderChunkId(version);
  return WriteRecorderChunk(file, id.data(), header.data(), kPZAviHeaderSize);
}
