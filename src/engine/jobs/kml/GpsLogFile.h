// The GPS log the recorder keeps on the card: one file of the recording directory, of any name, that
// begins with "GPSL". Behind a 32-byte header stands an index of 16380 entries {u32 offset of a block
// counted from byte 0x20000, u32 size in bytes; size 0: empty}, and from 0x20000 the blocks, runs of
// 32-byte GPS records whose bytes 23 to 28 carry the time of the fix.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/jobs/kml/GpsLogList.h"
#include "storage/avi/FourCC.h"
#include "storage/card/QDiskFileIO.h"
#include "storage/fileio/FileIOInstance.h"
#include "storage/recorder/RecorderData.h"

constexpr uint32_t kGpsLogMagic = FourCC("GPSL");
constexpr uint32_t kGpsLogHeaderBytes = 32;
constexpr uint32_t kGpsLogIndexEntries = 16380;
constexpr uint32_t kGpsLogIndexEntryBytes = 8;
constexpr uint32_t kGpsLogBlocksAt = 0x20000;
constexpr uint32_t kGpsLogRecordDateAt = 23;  // six bytes, as a recorder date

// One entry of the log's index.
struct GpsLogIndexEntry {
  uint32_t number = 0;      // its place in the index, from 0
  uint64_t fileOffset = 0;  // of the block's first record: 0x20000 + the entry's offset
  uint32_t size = 0;
};

// One record of the log, whole.
struct GpsLogRecord {
  GpsRawRecord fix;
  std::array<uint8_t, 6> date{};
};

// Opens the GPS log of the selected card into file: the first kept directory entry whose card file
// holds 32 bytes that begin with "GPSL". False, with file closed, when there is none.
bool OpenGpsLog(QDiskFileIO& file);

// The index entries of the log that were read whole, in index order, empty ones included.
std::vector<GpsLogIndexEntry> ReadGpsLogIndex(FileIOInstance& log);

// The record at offset of the log file, only when all 32 of its bytes lie inside the file and were read.
std::optional<GpsLogRecord> ReadGpsLogRecord(FileIOInstance& log, uint64_t offset);

// The block an index entry names, dated by its first record (no date when that cannot be read);
// none when its records begin beyond what the block's 32-bit offset can name.
std::optional<GPSLOG_LIST> GpsLogBlockOf(FileIOInstance& log, const GpsLogIndexEntry& entry);

// The blocks an export of the whole log takes: the non-empty ones whose first record has a fix
// (status 'A'), earliest date first, blocks of equal date in index order.
std::vector<GPSLOG_LIST> GpsLogFixBlocks(FileIOInstance& log);
