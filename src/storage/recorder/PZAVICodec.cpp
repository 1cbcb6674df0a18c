#include "storage/recorder/PZAVICodec.h"
#include "platform/LittleEndian.h"

#include <cstring>

#include "storage/recorder/RecorderData.h"

std::atomic<uint32_t> g_nAltHeaderWord{0};

using platform::Le32;

PZAVICodec::PZAVICodec(uint32_t partLimit) : AVIDec(&m_reader), AVIEnc(&m_writer, partLimit) {}

// The reader is closed while the file object it reads through still exists.
// The writer and the reader close here, while their file objects still exist.
PZAVICodec::~PZAVICodec() {
  AVIEnc::Close();
  AVIDec::Close();
}

uint8_t* PZAVICodec::FindChunk(uint32_t id, uint32_t* size) {
  *size = 0;
  if (!IsOpen()) return nullptr;
  // the first chunk's header tells where the top-level chunks behind it begin
  const int64_t fileSize = m_reader.Position(kSeekEnd);
  if (fileSize <= 0) return nullptr;
  const uint64_t end = static_cast<uint64_t>(fileSize);
  uint8_t header[8];
  if (!ReadFileAt(m_reader, end, 0, header, 8)) return nullptr;
  if (FourCC(header) != FourCC("RIFF")) return nullptr;  // a "QIFF" file has no readable side data
  uint64_t position = 8ull + Le32(header + 4);
  // walk them up to a chunk of size 0 or the end of the file
  while (position < end) {
    if (!ReadFileAt(m_reader, end, position, header, 8)) return nullptr;
    const uint32_t chunkSize = Le32(header + 4);
    if (chunkSize == 0) return nullptr;
    if (FourCC(header) == id) {
      // the size read from the file is bounded by what the file holds behind the header
      if (chunkSize > end - position - 8) return nullptr;
      uint8_t* data = Allocate(chunkSize);
      if (!data) return nullptr;
      if (m_reader.Read(data, chunkSize) != chunkSize) {
        Release(data);
        return nullptr;
      }
      *size = chunkSize;
      return data;
    }
    position += 8ull + chunkSize;
  }
  return nullptr;
}

uint8_t* PZAVICodec::ReadHeaderData(uint32_t* size) {
  if (!size) return nullptr;
  uint8_t* header = FindChunk(FourCC("pzh1"), size);
  const uint32_t word = g_nAltHeaderWord.load();
  if (!header && word != 0) header = FindChunk(HeaderChunkId(word), size);
  return header;
}

uint8_t* PZAVICodec::ReadGPSData(uint32_t* size) {
  if (!size) return nullptr;
  return FindChunk(FourCC("gps1"), size);
}

uint8_t* PZAVICodec::ReadChunkWithHeader(uint32_t dataId, uint32_t headerId, size_t headerSize, uint32_t* size,
                                         uint8_t* header) {
  if (!size) return nullptr;
  if (header) {
    std::memset(header, 0, headerSize);
    uint32_t found = 0;
    if (uint8_t* h = FindChunk(headerId, &found)) {
      std::memcpy(header, h, std::min<size_t>(found, headerSize));
      Release(h);
    }
  }
  return FindChunk(dataId, size);
}

uint8_t* PZAVICodec::ReadGSensorData(uint32_t* size, uint8_t* header) {
  return ReadChunkWithHeader(FourCC("gsr1"), FourCC("gsrh"), GSENSOR_INFO::kSize, size, header);
}

uint8_t* PZAVICodec::ReadIQData(uint32_t* size, uint8_t* header) {
  return ReadChunkWithHeader(FourCC("iqd1"), FourCC("iqdh"), kIQHeaderSize, size, header);
}

uint32_t PZAVICodec::ReadBlock(uint8_t**, uint32_t count, uint16_t, uint16_t) { return count; }

int32_t PZAVICodec::ReadUserData(uint8_t** index, uint32_t* indexSize, uint8_t** data, uint32_t* dataSize) {
  const int64_t fileSize = IsOpen() ? m_reader.Position(kSeekEnd) : 0;
  return ReadUserBlocks(GetReadCtx(), &m_reader, fileSize > 0 ? static_cast<uint64_t>(fileSize) : 0, index, indexSize,
                        data, dataSize);
}
