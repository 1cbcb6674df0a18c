#include "storage/recorder/PZCardAVICodec.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Trace.h"
#include "storage/recorder/PZAviHeader.h"
#include "storage/recorder/RecorderData.h"

namespace {

using platform::Le16;
using platform::Le32;

constexpr uint32_t kSector = platform::kSectorSize;
constexpr uint64_t kSizeSlack = 0x10200;  // headers in front of the movie data, and the index behind it
constexpr uint32_t kDamageLimit = 2;      // mismatching tested entries that mark the index damaged

// What a read of one sector's length at a card address brings from the drive, counted from that
// address: the rest of its sector and the whole next one, or just the sector that the address starts.
uint64_t OneSectorReadReach(uint64_t address) {
  const uint64_t into = address % kSector;
  return into == 0 ? kSector : 2 * kSector - into;
}

}  // namespace

PZCardAVICodec::PZCardAVICodec() : AVIDec(&m_reader) {}

// The reader is closed while the card file it reads through still exists.
PZCardAVICodec::~PZCardAVICodec() { Close(); }

uint64_t PZCardAVICodec::Window() { return m_reader.IsOpen() ? m_reader.Size() : 0; }

bool PZCardAVICodec::ReadAt(uint64_t offset, void* buffer, uint32_t count) {
  // A card file's reads are not limited by its size, and its seeks stop at the size: check first, so
  // that no size read from the card leads a read out of this recording's slot.
  // The file's size bounds the read; a card file whose device has gone meanwhile fails the read itself.
  return IsOpen() && ReadFileAt(m_reader, m_reader.Size(), offset, buffer, count);
}

uint8_t* PZCardAVICodec::ReadHeaderData(uint32_t* size) {
  if (!size) return nullptr;
  *size = 0;
  // every fixed place lies in the first sector
  uint8_t first[kSector];
  if (!ReadAt(0, first, kSector)) return nullptr;
  PZAviHeader h;
  std::memcpy(h.version, "0500", 4);
  std::memcpy(h.date, first + kCardDateAt, 6);
  h.fps = first[kCardFpsAt];
  uint32_t totalFrames = Le32(first + kCardTotalFramesAt);
  const uint32_t width = Le32(first + kCardWidthAt);
  const uint32_t height = Le32(first + kCardHeightAt);
  h.group = first[kCardGroupAt];
  h.ownerId = Le16(first + kCardOwnerIdAt);
  // flags bit 0: the file begins with "QIFF"
  const AVIReadCtx* ctx = GetReadCtx();
  const uint32_t magic = ctx ? ctx->magic : FourCC(first);
  if (magic == FourCC("QIFF")) h.flags |= kPZAviHeaderQiffFlag;
  // the index behind the movie list decides the size and whether the frames are usable
  if (totalFrames != 0) CheckIndex(totalFrames, &totalFrames, &h.sizeMiB);
  h.kind = kPZAviHeaderCardKind;
  h.width = static_cast<uint16_t>(width);
  h.height = static_cast<uint16_t>(height);
  h.resolution = ResolutionCode(width, height);
  h.totalFrames = totalFrames;
  h.noFrames = totalFrames == 0 ? 1 : 0;
  uint8_t* out = Allocate(kPZAviHeaderSize);
  if (!out) return nullptr;
  const auto bytes = h.Serialize();
  std::memcpy(out, bytes.data(), bytes.size());
  *size = kPZAviHeaderSize;
  return out;
}

void PZCardAVICodec::CheckIndex(uint32_t totalFrames, uint32_t* frames, uint16_t* sizeMiB) {
  uint8_t sizeField[4];
  if (!ReadAt(kCardMoviSizeAt, sizeField, 4)) {
    *frames = 0;
    return;
  }
  const uint64_t indexAt = uint64_t{kCardIndexHeaderAt} + Le32(sizeField);  // "idx1" lies 8 bytes further, at 508 + size
  const uint64_t window = Window();
  // an index beyond the slot is as missing as one that is not there
  if (indexAt > window || window - indexAt < kSector) {
    *frames = 0;
    return;
  }
  // The 512 bytes at 500 + S touch two sectors unless 500 + S starts one, and the drive reads both
  // whole: the head keeps all it reads, so the index reads only what lies behind them (a short one
  // nothing more), never the same sectors twice.
  const uint64_t headLength = std::min(OneSectorReadReach(m_reader.Base() + indexAt), window - indexAt);
  uint8_t head[2 * kSector];
  if (!ReadAt(indexAt, head, static_cast<uint32_t>(headLength)) || FourCC(head + 8) != FourCC("idx1")) {
    *frames = 0;
    return;
  }
  const uint32_t indexSize = Le32(head + 12);
  const uint32_t n = indexSize / kAviIndexEntryBytes;
  if (static_cast<uint64_t>(n) >= 3ull * totalFrames) return;  // size stays 0, no test

  // the whole index, in whole sectors from 500 + S, cut to what the slot holds
  uint64_t length = (static_cast<uint64_t>(indexSize) / kSector + 1) * kSector;
  if (length > window - indexAt) length = window - indexAt;
  if (16ull + static_cast<uint64_t>(n) * kAviIndexEntryBytes > length) {
    *frames = 0;  // the entries run out of the slot
    return;
  }
  std::vector<uint8_t> index(length);
  const uint64_t known = std::min(length, headLength);
  std::memcpy(index.data(), head, known);
  if (known < length && !ReadAt(indexAt + known, index.data() + known, static_cast<uint32_t>(length - known))) {
    *frames = 0;
    return;
  }
  const uint8_t* entries = index.data() + 16;
  if (n > 0) {
    const uint8_t* last = entries + (n - 1) * kAviIndexEntryBytes;
    const uint64_t mib = (static_cast<uint64_t>(Le32(last + 8)) + Le32(last + 12) + kSizeSlack) >> 20;
    *sizeMiB = static_cast<uint16_t>(std::min<uint64_t>(mib, kPZAviHeaderMaxMiB));
  }
  // damage test: the chunk headers of entries 2 and 3 must carry the ids the index gives them
  uint32_t mismatches = 0;
  for (uint32_t e = 2; e <= 3 && e < n; ++e) {
    const uint8_t* entry = entries + e * kAviIndexEntryBytes;
    uint8_t chunk[8];
    if (ReadAt(static_cast<uint64_t>(kCardMoviTagAt) + Le32(entry + 8), chunk, 8) && FourCC(chunk) != FourCC(entry))
      ++mismatches;
  }
  if (mismatches >= kDamageLimit) *frames = 0;
}

uint32_t PZCardAVICodec::BlockAddress(uint16_t type) {
  const auto layout = CardBlockFor(type);
  uint8_t table[32];
  if (!layout || !ReadAt(kCardBlockTableAt, table, sizeof table)) return 0;
  const uint32_t address = Le32(table + 4 * layout->tableSlot);
  return address ? address : layout->defaultAddr;
}

uint32_t PZCardAVICodec::ReadBlock(uint8_t** buffer, uint32_t count, uint16_t type, uint16_t timeOffset) {
  if (!buffer) return count;
  const auto layout = CardBlockFor(type);
  if (!layout) return count;
  const uint32_t address = BlockAddress(type);
  if (address == 0) return count;
  // the block header: its magic and a data size other than 0
  uint8_t head[kSector];
  if (!ReadAt(address, head, kSector)) return count;
  const auto dataSize = CardBlockDataSize(head, sizeof head, type);
  if (!dataSize) return count;
  // the block's size read from the card is bounded by what is left of the slot
  const uint64_t blockSize = layout->headerSize + static_cast<uint64_t>(*dataSize);
  if (blockSize > Window() - address || static_cast<uint64_t>(count) + *dataSize > UINT32_MAX) return count;
  std::vector<uint8_t> block(blockSize);
  if (!ReadAt(address, block.data(), static_cast<uint32_t>(blockSize))) return count;
  auto* grown = static_cast<uint8_t*>(std::realloc(*buffer, static_cast<size_t>(count) + *dataSize));
  if (!grown) return count;
  *buffer = grown;
  // the time stamps shifted by the offset, for chaining consecutive recordings
  uint8_t* data = block.data() + layout->headerSize;
  ShiftCardBlockTimes(data, *dataSize, type, timeOffset);
  // the data, behind the block header, appended to what the caller has
  std::memcpy(grown + count, data, *dataSize);
  return count + *dataSize;
}

uint8_t* PZCardAVICodec::ReadGPSData(uint32_t* size) {
  if (!size) return nullptr;
  uint8_t* data = nullptr;
  *size = ReadBlock(&data, 0, kBlockGps, 0);
  return data;
}

uint8_t* PZCardAVICodec::ReadGSensorData(uint32_t* size, uint8_t* header) {
  if (!size) return nullptr;
  if (header) std::memset(header, 0, GSENSOR_INFO::kSize);
  uint8_t* data = nullptr;
  *size = ReadBlock(&data, 0, kBlockGSensor, 0);
  if (header && *size != 0) {
    platform::Put32(header, *size);
    if (!ReadAt(AVI_GSENSOR_XYZ_ADDR, header + 4, 3)) {
      KRB_TRACE("PZCardAVICodec::ReadGSensorData - Read AVI_GSENSOR_XYZ_ADDR failed \n");
      std::memset(header + 4, 0, 3);
    }
  }
  return data;
}

uint8_t* PZCardAVICodec::ReadIQData(uint32_t* size, uint8_t* header) {
  if (!size) return nullptr;
  if (header) std::memset(header, 0, kIQHeaderSize);
  uint8_t* data = nullptr;
  *size = ReadBlock(&data, 0, kBlockIQ, 0);
  // the header of the block actually read (the block table may place it away from its default)
  if (header && *size != 0) {
    const uint32_t address = BlockAddress(kBlockIQ);
    if (address == 0 || !ReadAt(address, header, kIQHeaderSize)) std::memset(header, 0, kIQHeaderSize);
  }
  return data;
}

int32_t PZCardAVICodec::ReadUserData(uint8_t** index, uint32_t* indexSize, uint8_t** data, uint32_t* dataSize) {
  return ReadUserBlocks(GetReadCtx(), &m_reader, Window(), index, indexSize, data, dataSize);
}
