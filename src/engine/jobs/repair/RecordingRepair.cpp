#include "engine/jobs/repair/RecordingRepair.h"

#include <vector>

#include "engine/jobs/JobTrace.h"
#include "engine/jobs/repair/RepairIndexBuilder.h"
#include "engine/jobs/repair/RepairIndexWriter.h"
#include "platform/LittleEndian.h"
#include "storage/recorder/PZCardAVICodec.h"

namespace {

using platform::kSectorSize;

constexpr uint32_t kChunkHeaderBytes = 8;

uint64_t RoundUpToSector(uint64_t n) { return (n + kSectorSize - 1) / kSectorSize * kSectorSize; }

// Where the repair may work, from the first sector: the movie list and the index behind it.
struct RepairPlan {
  uint64_t indexAt = 0;  // the sector of the index header (500 + S), from the recording's start
};

bool InsideSlot(const RepairTarget& target, uint64_t offset, uint64_t length) {
  return offset <= target.size && length <= target.size - offset;
}

// The G-sensor clear must stay inside the slot and off the first sector, which holds the movie
// list's size the rest of the repair reads.
bool GSensorBlockFits(const RepairTarget& target) {
  return target.gsensorOffset >= kSectorSize && InsideSlot(target, target.gsensorOffset, kRepairGSensorClearBytes);
}

bool InsideGSensorBlock(const RepairTarget& target, uint64_t offset) {
  return offset >= target.gsensorOffset && offset - target.gsensorOffset < kRepairGSensorClearBytes;
}

// The index header lies in the sector at 500 + S, which the card reader and the raw device's
// sector rounding rely on being a sector start, behind the first sector, with room in the slot.
bool PlanIndex(const RepairTarget& target, const uint8_t* firstSector, RepairPlan* plan) {
  const uint64_t moviSize = platform::Le32(firstSector + kCardMoviSizeAt);
  plan->indexAt = kCardIndexHeaderAt + moviSize;
  if (plan->indexAt % kSectorSize != 0) {
    JobTrace("CSourceBoxCtx::FATRepairByGroup movi size %llu leaves the index off a sector start\n",
             static_cast<unsigned long long>(moviSize));
    return false;
  }
  if (plan->indexAt < kCardMovieDataAt || !InsideSlot(target, plan->indexAt, kSectorSize)) {
    JobTrace("CSourceBoxCtx::FATRepairByGroup movi size %llu puts the index outside the recording\n",
             static_cast<unsigned long long>(moviSize));
    return false;
  }
  return true;
}

// Walks the chunk headers from offset 512, one sector each, to the first sector that holds no video
// or audio chunk. A chunk must end inside the movie list: the index written behind the list would
// overwrite the rest of it. A header inside the G-sensor block ends the walk as well, since the
// block is cleared before the index is written. Only reads; false when one failed.
bool ScanMovieData(CStoReader& device, const RepairTarget& target, const RepairPlan& plan,
                   std::vector<MovieChunk>* chunks) {
  uint8_t sector[kSectorSize];
  for (uint64_t at = kCardMovieDataAt; at < plan.indexAt;) {
    if (InsideGSensorBlock(target, at)) break;
    if (!device.ReadAt(target.start + at, sector, kSectorSize)) return false;
    const uint32_t id = FourCC(sector);
    const uint64_t span = RoundUpToSector(static_cast<uint64_t>(platform::Le32(sector + 4)) + kChunkHeaderBytes);
    if (id != kIdVideoDc && id != kIdAudio) {
      JobTrace("Not Find AVI_HEADER_VIDEO AND AVI_HEADER_AUDIO");
      break;
    }
    if (span > plan.indexAt - at) {
      JobTrace("CSourceBoxCtx::FATRepairByGroup chunk at %llu runs past the movie list\n",
               static_cast<unsigned long long>(at));
      break;
    }
    chunks->push_back({id, static_cast<uint32_t>(at - kCardMoviTagAt), platform::Le32(sector + 4)});
    at += span;
  }
  return true;
}

// The entries the index sectors will hold, counted without writing.
uint32_t CountWrittenEntries(const std::vector<MovieChunk>& chunks, uint32_t fps) {
  RepairIndexBuilder counter(fps, [](const AviIndexEntry&) { return true; });
  for (const MovieChunk& c : chunks) counter.Add(c);
  counter.Finish();
  return counter.Handed();
}

bool ClearGSensorBlock(CStoReader& device, const RepairTarget& target) {
  static const std::vector<uint8_t> zeros(kRepairGSensorClearBytes, 0);
  return device.WriteAt(target.start + target.gsensorOffset, zeros.data(), kRepairGSensorClearBytes);
}

bool WriteIndex(CStoReader& device, const RepairTarget& target, const RepairPlan& plan,
                const std::vector<MovieChunk>& chunks, RepairResult* result) {
  RepairIndexWriter writer(device, target.start + plan.indexAt);
  RepairIndexBuilder builder(target.fps, [&](const AviIndexEntry& e) { return writer.Put(e); });
  for (const MovieChunk& c : chunks)
    if (!builder.Add(c)) return false;
  if (!builder.Finish() || !writer.Flush()) return false;
  if (!WriteIndexHeader(device, target.start + plan.indexAt, builder.Entries())) return false;
  result->frames = builder.Frames();
  result->entries = builder.Entries();
  return true;
}

bool PatchFrameCounts(CStoReader& device, const RepairTarget& target, uint32_t frames) {
  uint8_t sector[kSectorSize];
  if (!device.ReadAt(target.start, sector, kSectorSize)) return false;
  const auto audioBlocks = static_cast<uint32_t>(frames / kRepairAssumedFps * kRepairAudioBlocksPerSecond);
  platform::Put32(sector + kCardTotalFramesAt, frames);
  platform::Put32(sector + kCardVideoLengthAt, frames);
  platform::Put32(sector + kCardAudioLengthAt, audioBlocks);
  return device.WriteAt(target.start, sector, kSectorSize);
}

}  // namespace

RepairResult RepairRecording(CStoReader& device, const RepairTarget& target) {
  RepairResult result;
  if (!GSensorBlockFits(target)) {
    JobTrace("CSourceBoxCtx::FATRepairByGroup G-sensor block at %u lies outside the recording\n", target.gsensorOffset);
    return result;
  }
  uint8_t firstSector[kSectorSize];
  RepairPlan plan;
  if (!device.ReadAt(target.start, firstSector, kSectorSize)) return {RepairOutcome::DeviceFailed};
  if (!PlanIndex(target, firstSector, &plan)) return result;

  std::vector<MovieChunk> chunks;
  if (!ScanMovieData(device, target, plan, &chunks)) return {RepairOutcome::DeviceFailed};
  if (!InsideSlot(target, plan.indexAt, IndexSectors(CountWrittenEntries(chunks, target.fps)) * kSectorSize)) {
    JobTrace("CSourceBoxCtx::FATRepairByGroup index of %zu chunks would run out of the recording\n", chunks.size());
    return result;
  }

  if (!ClearGSensorBlock(device, target) || !WriteIndex(device, target, plan, chunks, &result) ||
      !PatchFrameCounts(device, target, result.frames)) {
    return {RepairOutcome::DeviceFailed};
  }
  result.outcome = RepairOutcome::Repaired;
  return result;
}
