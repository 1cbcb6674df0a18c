/*
 * Finds the GPS log among the card's files and turns its index into blocks that an export can
 * walk. An index entry gives a block's place and size, and the block's date comes from its first
 * record, so both block builders go through the record reader. The functions share the log's file
 * position, and each one seeks before it reads, so they can be called in any order on an open log.
 */
#include "engine/jobs/kml/GpsLogFile.h"

#include <algorithm>
#include <cstring>

#include "platform/LittleEndian.h"
#include "storage/card/QDiskSystem.h"

bool OpenGpsLog(QDiskFileIO& file) {
  for (const DirFileEntry& e : QDiskSystem::Instance().GetFileEntries()) {
    if (file.Open(e.OpenName(), "r") == 0) continue;
    uint8_t header[kGpsLogHeaderBytes];
    // On a match the file stays open for the caller to close; otherwise it is closed before the
    // next entry is tried.
    if (file.Read(header, sizeof header) == sizeof header && FourCC(header) == kGpsLogMagic) return true;
    file.Close();
  }
  return false;
}

std::vector<GpsLogIndexEntry> ReadGpsLogIndex(FileIOInstance& log) {
  std::vector<uint8_t> raw(static_cast<size_t>(kGpsLogIndexEntries) * kGpsLogIndexEntryBytes);
  uint32_t got = 0;
  if (log.Seek(kGpsLogHeaderBytes, kSeekSet) == kGpsLogHeaderBytes)
    got = log.Read(raw.data(), static_cast<uint32_t>(raw.size()));
  std::vector<GpsLogIndexEntry> entries;
  // A short read drops the cut entry: 20 bytes give 2 entries. A failed seek leaves got at 0 and
  // the list empty.
  for (uint32_t i = 0; i < got / kGpsLogIndexEntryBytes; ++i) {
    const uint8_t* e = raw.data() + static_cast<size_t>(i) * kGpsLogIndexEntryBytes;
    // Summed in 64 bits, since a stored offset near the 32-bit limit would wrap once 0x20000 is
    // added.
    entries.push_back({i, uint64_t{kGpsLogBlocksAt} + platform::Le32(e), platform::Le32(e + 4)});
  }
  return entries;
}

std::optional<GpsLogRecord> ReadGpsLogRecord(FileIOInstance& log, uint64_t offset) {
  // a card file's reads run on into the card area behind it: a record must lie inside the log
  const int64_t size = log.Position(kSeekEnd);
  // The offset is compared first so that the subtraction cannot wrap. In a log of 100 bytes,
  // offset 68 is the last one accepted.
  if (size < 0 || offset > static_cast<uint64_t>(size) || GpsRawRecord::kSize > static_cast<uint64_t>(size) - offset)
    return std::nullopt;
  uint8_t raw[GpsRawRecord::kSize];
  if (log.Seek(static_cast<int64_t>(offset), kSeekSet) != static_cast<int64_t>(offset) ||
      log.Read(raw, sizeof raw) != sizeof raw) {
    return std::nullopt;
  }
  GpsLogRecord r;
  r.fix = GpsRawRecord::Parse(raw);
  std::memcpy(r.date.data(), raw + kGpsLogRecordDateAt, r.date.size());
  return r;
}

std::optional<GPSLOG_LIST> GpsLogBlockOf(FileIOInstance& log, const GpsLogIndexEntry& entry) {
  if (entry.fileOffset > UINT32_MAX) return std::nullopt;
  GPSLOG_LIST block;
  block.offset = static_cast<uint32_t>(entry.fileOffset);
  block.size = entry.size;
  if (const std::optional<GpsLogRecord> first = ReadGpsLogRecord(log, entry.fileOffset)) block.date = first->date;
  return block;
}

std::vector<GPSLOG_LIST> GpsLogFixBlocks(FileIOInstance& log) {
  std::vector<GPSLOG_LIST> blocks;
  for (const GpsLogIndexEntry& e : ReadGpsLogIndex(log)) {
    // Below 32 bytes a block holds no whole record.
    if (e.size < GpsRawRecord::kSize || e.fileOffset > UINT32_MAX) continue;
    const std::optional<GpsLogRecord> first = ReadGpsLogRecord(log, e.fileOffset);
    if (!first || first->fix.status != 'A') continue;
    blocks.push_back({first->date, static_cast<uint32_t>(e.fileOffset), e.size});
  }
  // Dates compare byte by byte from the year down, so array order is time order.
  std::stable_sort(blocks.begin(), blocks.end(),
                   [](const GPSLOG_LIST& a, const GPSLOG_LIST& b) { return a.date < b.date; });
  return blocks;
}
