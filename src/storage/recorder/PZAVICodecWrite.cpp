// The writer side of PZAVICodec: the recorder-data chunks that follow the AVI data of a backup, each
// written through the writer's file object at its current position (behind the index or the last
// "AVIX" part when called between AVIEnc::Finish and AVIEnc::Close).
#include "storage/recorder/PZAVICodec.h"
#include "storage/recorder/RecorderChunkWriter.h"

int PZAVICodec::WriteGPSData(const uint8_t* records, uint32_t size) {
  if (!AVIEnc::IsOpen()) return -1;
  return WriteGPSChunk(m_writer, records, size);
}

int PZAVICodec::WriteGSensorData(const uint8_t* records, uint32_t size, const uint8_t* header) {
  if (!AVIEnc::IsOpen()) return -1;
  return WriteGSensorChunks(m_writer, records, size, header);
}

int PZAVICodec::WriteIQData(const uint8_t* records, uint32_t size, const uint8_t* header) {
  if (!AVIEnc::IsOpen()) return -1;
  return WriteIQChunks(m_writer, records, size, header);
}

int PZAVICodec::WriteHeaderData(std::array<uint8_t, kPZAviHeaderSize> header, uint32_t version) {
  if (!AVIEnc::IsOpen()) return -1;
  return WriteHeaderChunk(m_writer, header, version);
}
