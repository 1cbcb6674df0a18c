// Writers of the recorder-data chunks that follow the AVI data of an ordinary recording: "gps1",
// "gsrh" + "gsr1", "iqdh" + "iqd1" and the 72-byte header chunk. Each writes at the file's current
// position, unpadded; 0 when the data were written whole, -1 otherwise.
#pragma once

#include <array>
#include <cstdint>

#include "storage/fileio/FileIOInstance.h"
#include "storage/recorder/PZAviHeader.h"
#include "storage/recorder/RecorderData.h"

// One chunk: id (a FourCC number), u32 size, the data. Refuses no data and size 0: a chunk of size 0
// would end the readers' walk over the top-level chunks, hiding every chunk behind it.
int WriteRecorderChunk(FileIOInstance& file, uint32_t id, const void* data, uint32_t size);

int WriteGPSChunk(FileIOInstance& file, const void* records, uint32_t size);
// header: 7 bytes, or none for no "gsrh" chunk.
int WriteGSensorChunks(FileIOInstance& file, const void* records, uint32_t size, const uint8_t* header);
// header: 12 bytes, or none for no "iqdh" chunk.
int WriteIQChunks(FileIOInstance& file, const void* records, uint32_t size, const uint8_t* header);
// Under the id HeaderChunkId forms from version.
int WriteHeaderChunk(FileIOInstance& file, const std::array<uint8_t, kPZAviHeaderSize>& header,
                     uint32_t version);
