/*
 * Gathers the user payloads stored behind a recording's audio chunks into two malloc'd buffers,
 * and supplies the malloc and free pair for codec buffers. The gathering takes two passes: the
 * first walks the index and notes where each accepted payload lies, the second sizes both buffers
 * from these notes and reads the payloads in. The outputs are set only at the end, so a failure
 * after the argument check leaves null pointers and sizes 0.
 */
#include "storage/recorder/PZCodecInstance.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/LittleEndian.h"
#include "storage/avi/AVIDec.h"

namespace {

// With u16 lengths, this many blocks add up to at most 65536 x 65535 = 4294901760 bytes, which
// still fits the u32 total.
constexpr uint32_t kMaxUserBlocks = 65536;


}  // namespace

// malloc(0) may return null, so size 0 asks for one byte and null means only that memory ran out.
uint8_t* PZCodecInstance::Allocate(size_t size) { return static_cast<uint8_t*>(std::malloc(size ? size : 1)); }

void PZCodecInstance::Release(uint8_t* buffer) { std::free(buffer); }

int32_t ReadUserBlocks(AVIReadCtx* ctx, FileIOInstance* file, uint64_t size, uint8_t** index, uint32_t* indexSize,
                       uint8_t** data, uint32_t* dataSize) {
  if (!index || !indexSize || !data || !dataSize) return -1;
  *index = *data = nullptr;
  *indexSize = *dataSize = 0;
  if (!ctx || !file || ctx->movie.empty()) return ctx && file ? 0 : -1;
  struct Block {
    uint32_t chunk;
    uint64_t position;
    uint16_t length;
  };
  std::vector<Block> blocks;
  const uint64_t d = ctx->movie.front().start;
  // behind each audio chunk's data: {"USR1", u16 length}
  uint32_t chunkNumber = 0;
  for (const AviIndexEntry& e : ctx->index) {
    if (e.id != kIdAudio) continue;
    const uint64_t behind = d + e.offset + e.size + 4;
    uint8_t tag[6];
    if (!ReadFileAt(*file, size, behind, tag, sizeof tag)) return -1;
    const uint16_t length = platform::Le16(tag + 4);
    if (std::memcmp(tag, "USR1", 4) == 0 && length >= 1 && length <= kUserPayloadMax && blocks.size() < kMaxUserBlocks)
      blocks.push_back({chunkNumber, behind + 6, length});
    // Counts audio chunks without a payload too: if only the first and third carry one, the
    // descriptors say 0 and 2.
    ++chunkNumber;
  }
  if (blocks.empty()) return 0;
  // the index of descriptors and the payloads one after the other; an unreadable payload gets length 0
  uint32_t total = 0;
  for (const Block& b : blocks) total += b.length;
  auto* descriptors = static_cast<uint8_t*>(std::malloc(blocks.size() * 12));
  auto* payloads = static_cast<uint8_t*>(std::malloc(total));
  if (!descriptors || !payloads) {
    std::free(descriptors);
    std::free(payloads);
    return -1;
  }
  uint32_t offset = 0;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Block& b = blocks[i];
    const bool read = ReadFileAt(*file, size, b.position, payloads + offset, b.length);
    platform::Put32(descriptors + 12 * i, b.chunk);
    platform::Put32(descriptors + 12 * i + 4, offset);
    platform::Put32(descriptors + 12 * i + 8, read ? b.length : 0);
    // Advances after a failed read as well: lengths 10, 20 and 5 give offsets 0, 10 and 30
    // whatever could be read.
    offset += b.length;
  }
  *index = descriptors;
  *indexSize = static_cast<uint32_t>(blocks.size() * 12);
  *data = payloads;
  *dataSize = total;
  return 0;
}
