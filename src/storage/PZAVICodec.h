// The recording codec of ordinary recording files (copies on the PC, backups): an AVI reader and a
// recorder-data reader in one object. The recorder data stands in top-level chunks behind the first
// RIFF chunk: "pzh1" (or the owner's variant id), "gps1", "gsrh" + "gsr1", "iqdh" + "iqd1".
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/AVIDec.h"
#include "storage/DiskFileIO.h"
#include "storage/PZCodecInstance.h"

// The word from which the variant id of the header chunk is formed; the recording filter sets it to
// the owner id. 0: only "pzh1" is looked for.
extern std::atomic<uint32_t> g_nAltHeaderWord;

// The header chunk's id for a word: "pz" + ('h' + bits 8-15) + ('1' + bits 0-7), modulo 256 each.
uint32_t HeaderChunkId(uint32_t word);

// The writer side (the AVI writer part and the chunk writers WriteGPSData, WriteGSensorData,
// WriteIQData, WriteHeaderData with their writer file object) joins this class with the AVI writer.
class PZAVICodec : public AVIDec, public PZCodecInstance {
 public:
  PZAVICodec();
  ~PZAVICodec() override;

  uint8_t* ReadGPSData(uint32_t* size) override;
  uint8_t* ReadGSensorData(uint32_t* size, uint8_t* header) override;
  uint8_t* ReadIQData(uint32_t* size, uint8_t* header) override;
  uint8_t* ReadHeaderData(uint32_t* size) override;
  void FreeData(uint8_t* buffer) override { Release(buffer); }
  // Ordinary files carry no card blocks: the count comes back unchanged.
  uint32_t ReadBlock(uint8_t** buffer, uint32_t count, uint16_t type, uint16_t timeOffset) override;

  int32_t ReadUserData(uint8_t** index, uint32_t* indexSize, uint8_t** data, uint32_t* dataSize);

 private:
  // The top-level chunk with id behind the first RIFF chunk, read whole; none when missing.
  uint8_t* FindChunk(uint32_t id, uint32_t* size);
  uint8_t* ReadChunkWithHeader(uint32_t dataId, uint32_t headerId, size_t headerSize, uint32_t* size, uint8_t* header);

  DiskFileIO m_reader;
};
