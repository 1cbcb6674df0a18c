// The recording codec of ordinary recording files (copies on the PC, backups): an AVI reader and a
// recorder-data reader in one object. The recorder data stands in top-level chunks behind the first
// RIFF chunk: "pzh1" (or the owner's variant id), "gps1", "gsrh" + "gsr1", "iqdh" + "iqd1".
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/avi/AVIDec.h"
#include "storage/avi/AVIEnc.h"
#include "storage/fileio/DiskFileIO.h"
#include "storage/recorder/PZCodecInstance.h"
#include "storage/recorder/PZAviHeader.h"

// The word from which the variant id of the header chunk is formed; the recording filter sets it to
// the owner id. 0: only "pzh1" is looked for.
extern std::atomic<uint32_t> g_nAltHeaderWord;

// The writer side: the AVI writer part (AVIEnc, through its own file object) and the recorder-data
// chunk writers (PZAVICodecWrite.cpp). Unqualified Open(name, parse), Close and IsOpen are the
// reader's; the writer's are AVIEnc::Open, AVIEnc::Close and AVIEnc::IsOpen.
class PZAVICodec : public AVIDec, public AVIEnc, public PZCodecInstance {
 public:
  // partLimit: where the writer starts "AVIX" parts (tests and mkcard lower it).
  explicit PZAVICodec(uint32_t partLimit = AVIEnc::kPartLimit);
  ~PZAVICodec() override;

  using AVIDec::Close;
  using AVIDec::IsOpen;
  using AVIDec::Open;
  using AVIEnc::Open;

  // Recorder-data chunks behind the AVI data (between AVIEnc::Finish and AVIEnc::Close): 0 when the
  // data were written whole, -1 otherwise (also for no data and for a closed writer).
  int WriteGPSData(const uint8_t* records, uint32_t size);
  int WriteGSensorData(const uint8_t* records, uint32_t size, const uint8_t* header);  // header: 7 bytes or none
  int WriteIQData(const uint8_t* records, uint32_t size, const uint8_t* header);       // header: 12 bytes or none
  // The 72-byte header under the id formed from version ("pzh1" for 0).
  int WriteHeaderData(std::array<uint8_t, kPZAviHeaderSize> header, uint32_t version);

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
  DiskFileIO m_writer;
};
