#include "engine/jobs/repair/RecordingRepair.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/jobs/repair/RepairCard.h"
#include "engine/jobs/repair/RepairFillUp.h"
#include "fixtures/TempDir.h"
#include "platform/RawDeviceFaults.h"
#include "storage/CardFileSystemSession.h"
#include "storage/recorder/PZAviHeader.h"
#include "storage/recorder/PZCardAVICodec.h"

namespace {

using repair_test::IndexOnCard;
using repair_test::RepairSectors;

// A card whose recordings the test lays down, opened for sector work as the job context opens it.
class RecordingRepairTest : public ::testing::Test {
 protected:
  void Build(const std::vector<fixtures::CardRecordingSpec>& recordings) {
    fixtures::CardImageSpec spec;
    spec.recordings = recordings;
    layout = fixtures::BuildCardImage(image, spec, &infos);
    cards = std::make_unique<fixtures::ScopedCardImages>(std::vector<std::string>{image});
    ASSERT_TRUE(device.OpenDevice(0, platform::RawDevice::Access::ReadWrite));
    Snapshot();
  }
  void Snapshot() { fixtures::CopyCardImage(image, before); }
  void TearDown() override {
    device.CloseDevice();
    platform::faults::Reset();
  }

  RepairTarget Target(int slot, uint32_t fps, uint32_t gsensor = AVI_GSENSOR_BLOCK_ADDR) const {
    RepairTarget t;
    t.start = layout.SlotAddr(slot);
    t.size = fixtures::kCardSlotSize;
    t.gsensorOffset = gsensor;
    t.fps = fps;
    return t;
  }
  RepairResult Repair(int slot, uint32_t fps) { return RepairRecording(device, Target(slot, fps)); }
  // The movie list's size at 504, as a damaged or odd recording may carry it; the snapshot follows.
  void SetMoviSize(uint64_t size) {
    fixtures::Bytes b;
    b.U32(static_cast<uint32_t>(size));
    fixtures::WriteAt(image, Slot(0) + 504, b.Data());
    Snapshot();
  }
  // Where the first n chunks of the recording in slot 0 begin, walked by their headers' sizes.
  std::vector<uint64_t> ChunkStarts(int n) const {
    std::vector<uint64_t> starts;
    for (uint64_t at = 512; static_cast<int>(starts.size()) < n;) {
      starts.push_back(at);
      at += (fixtures::ReadU32(fixtures::ReadAt(image, Slot(0) + at + 4, 4), 0) + 8 + 511) / 512 * 512;
    }
    return starts;
  }
  std::vector<uint64_t> Changed() const { return fixtures::ChangedSectors(before, image); }
  uint64_t Slot(int slot) const { return layout.SlotAddr(slot); }

  fixtures::TempDir dir;
  std::string image = dir.File("card.img");
  std::string before = dir.File("before.img");
  std::unique_ptr<fixtures::ScopedCardImages> cards;
  fixtures::CardLayout layout;
  std::vector<fixtures::CardRecordingInfo> infos;
  CStoReader device;
};

// An unfinished recording of small frames laid by the plan alone.
fixtures::CardRecordingSpec Planned(const std::string& plan, int fps = 10) {
  fixtures::CardRecordingSpec spec;
  spec.width = 64;
  spec.height = 48;
  spec.fps = fps;
  spec.chunkPlan = plan;
  spec.seconds = 0;
  return fixtures::UnfinishedRecording(spec);
}

fixtures::CardRecordingSpec Finished(fixtures::CardRecordingSpec spec) {
  spec.sectorChunks = true;
  return spec;
}

// The recording and its twin as the recorder would have closed it: the repaired index names the same
// chunks (every entry a key frame), the card codec finds every frame and audio chunk through it, and
// nothing outside the first sector, the G-sensor block and the index sectors changed.
TEST_F(RecordingRepairTest, TheRebuiltIndexIsTheRecordersOwnAndTheReaderWalksIt) {
  fixtures::CardRecordingSpec spec;
  spec.fps = 10;
  spec.seconds = 3;
  Build({fixtures::UnfinishedRecording(spec), Finished(spec)});
  ASSERT_EQ(repair_test::MoviSize(image, Slot(0)), repair_test::MoviSize(image, Slot(1)));

  const RepairResult r = Repair(0, 10);
  ASSERT_EQ(r.outcome, RepairOutcome::Repaired);
  EXPECT_EQ(r.frames, 31u);  // the video entries plus one
  EXPECT_EQ(r.entries, 33u);
  repair_test::ExpectOnlyRepairSectorsChanged(Changed(), RepairSectors(image, Slot(0), r.entries));

  const std::vector<AviIndexEntry> rebuilt = IndexOnCard(image, Slot(0));
  const std::vector<AviIndexEntry> closed = IndexOnCard(image, Slot(1));
  ASSERT_EQ(rebuilt.size(), closed.size());
  for (size_t i = 0; i < rebuilt.size(); ++i) {
    EXPECT_EQ(rebuilt[i].id, closed[i].id) << i;
    EXPECT_EQ(rebuilt[i].offset, closed[i].offset) << i;
    EXPECT_EQ(rebuilt[i].size, closed[i].size) << i;
    EXPECT_EQ(rebuilt[i].flags, 0x10u) << i;
  }
  EXPECT_EQ(repair_test::FirstSectorWord(image, Slot(0), 48), 31u);
  EXPECT_EQ(repair_test::FirstSectorWord(image, Slot(0), 140), 31u);
  EXPECT_EQ(repair_test::FirstSectorWord(image, Slot(0), 408), 33u);  // 31 / 30 x 32

  CardFileSystemSession session;
  ASSERT_EQ(session.fs.Init('D', 1), 0);
  PZCardAVICodec codec;
  ASSERT_EQ(codec.Open("PICT0001", true), 0);
  uint32_t size = 0;
  uint8_t* h = codec.ReadHeaderData(&size);
  const auto header = PZAviHeader::Parse(h, size);
  codec.FreeData(h);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->totalFrames, 31u);
  EXPECT_EQ(header->noFrames, 0);
  // every entry reads back as the chunk it names, through the card window
  AVIChunk* chunk = nullptr;
  for (uint32_t i = 0; i < rebuilt.size(); ++i) {
    ASSERT_TRUE(codec.ReadChunk(&chunk, i)) << i;
    EXPECT_EQ(chunk->id, rebuilt[i].id);
    ASSERT_EQ(chunk->size, rebuilt[i].size);
    EXPECT_EQ(std::vector<uint8_t>(chunk->data, chunk->data + chunk->size),
              fixtures::ReadAt(image, Slot(0) + 508 + rebuilt[i].offset + 8, chunk->size));
  }
  codec.FreeChunk(chunk);
  int frames = 0, sounds = 0;
  MediaFrame* frame = nullptr;
  while (codec.ReadNextVideo(&frame)) ++frames;
  codec.FreeVideo(frame);
  MediaPacket* packet = nullptr;
  while (codec.ReadAudio(&packet)) ++sounds;
  codec.FreeAudio(packet);
  EXPECT_EQ(frames, 30);
  EXPECT_EQ(sounds, 3);
  // the G-sensor block reads as absent
  EXPECT_EQ(codec.ReadGSensorData(&size, nullptr), nullptr);
  EXPECT_EQ(size, 0u);
}

// At 30 frames a second: a short second filled up, an audio chunk with no video in front, more than
// 63 video chunks in a second, a full second, and a run that no audio chunk closed.
TEST_F(RecordingRepairTest, SecondsOfEveryShapeAtThirtyFrames) {
  const fixtures::CardRecordingSpec spec =
      Planned(std::string(25, 'v') + "aa" + std::string(70, 'v') + "a" + std::string(30, 'v') + "a" + "vv", 30);
  fixtures::CardRecordingSpec closed = spec;
  closed.index = true;
  closed.totalFramesZero = false;
  Build({spec, closed});
  const RepairResult r = Repair(0, 30);
  ASSERT_EQ(r.outcome, RepairOutcome::Repaired);

  // the chunks in plan order, as the closed twin's index gives them
  const std::vector<AviIndexEntry> chunks = IndexOnCard(image, Slot(1));
  std::vector<size_t> expected;
  for (uint32_t s : FillUpSources(25, 30)) expected.push_back(s);
  for (size_t k = 25; k < chunks.size() - 1; ++k) expected.push_back(k);  // all but the last chunk
  const std::vector<AviIndexEntry> rebuilt = IndexOnCard(image, Slot(0));
  ASSERT_EQ(rebuilt.size(), expected.size());
  for (size_t i = 0; i < rebuilt.size(); ++i) {
    EXPECT_EQ(rebuilt[i].offset, chunks[expected[i]].offset) << i;
    EXPECT_EQ(rebuilt[i].id, chunks[expected[i]].id) << i;
  }
  EXPECT_EQ(r.frames, 1u + 30 + 70 + 30 + 1);
  EXPECT_EQ(repair_test::FirstSectorWord(image, Slot(0), 48), r.frames);
  repair_test::ExpectOnlyRepairSectorsChanged(Changed(), RepairSectors(image, Slot(0), r.entries));
}

// Chunk spans from the headers' sizes: "00dc" 30000, "01wb" 8192, "00dc" 31000 and "01wb" 100 lie at
// 512, 30720, 39424 and 70656; their entries at movie offsets 4, 30212, 38916 and 70148.
TEST_F(RecordingRepairTest, SpansRoundUpToWholeSectors) {
  Build({Planned("")});
  const struct { const char* id; uint32_t size; uint64_t at; } kChunks[] = {
      {"00dc", 30000, 512}, {"01wb", 8192, 30720}, {"00dc", 31000, 39424}, {"01wb", 100, 70656}};
  for (const auto& c : kChunks) {
    fixtures::Bytes h;
    h.Text(c.id).U32(c.size);
    fixtures::WriteAt(image, Slot(0) + c.at, h.Data());
  }
  SetMoviSize(71168 - 500);  // the movie list ends 8 bytes into the sector behind the last chunk
  const RepairResult r = Repair(0, 15);
  ASSERT_EQ(r.outcome, RepairOutcome::Repaired);
  const std::vector<AviIndexEntry> index = IndexOnCard(image, Slot(0));
  ASSERT_EQ(index.size(), 4u);
  const uint32_t offsets[] = {4, 30212, 38916, 70148};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(index[i].offset, offsets[i]);
    EXPECT_EQ(index[i].size, kChunks[i].size);
  }
}

// What the counts come to: the index size, total frames and the audio length at 30 frames and 32
// blocks a second; 31 entries fill the first index sector, the 32nd starts the next one. The entries
// written: a trailing run of video chunks goes in whole, its last chunk only left out of the counts.
TEST_F(RecordingRepairTest, CountsAndIndexSectors) {
  const struct {
    std::string plan;
    uint32_t fps, indexBytes, frames, audioLength, indexSectors, written;
  } kCases[] = {
      {"vvavv", 15, 64, 4, 4, 1, 5},
      {"", 30, 0, 1, 1, 0, 0},
      {std::string(30, 'v') + "a", 10, 31 * 16, 31, 33, 1, 31},
      {std::string(31, 'v') + "a", 10, 32 * 16, 32, 34, 2, 32},
      {std::string(29, 'v') + "avv", 10, 31 * 16, 31, 33, 2, 32},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.plan.size());
    Build({Planned(c.plan)});
    const RepairResult r = Repair(0, c.fps);
    ASSERT_EQ(r.outcome, RepairOutcome::Repaired);
    const uint64_t indexAt = Slot(0) + 500 + repair_test::MoviSize(image, Slot(0));
    const std::vector<uint8_t> head = fixtures::ReadAt(image, indexAt, 16);
    EXPECT_EQ(std::string(head.begin(), head.begin() + 4), "00dc");
    EXPECT_EQ(fixtures::ReadU32(head, 4), 16u);
    EXPECT_EQ(fixtures::ReadU32(head, 12), c.indexBytes);
    EXPECT_EQ(repair_test::FirstSectorWord(image, Slot(0), 48), c.frames);
    EXPECT_EQ(repair_test::FirstSectorWord(image, Slot(0), 140), c.frames);
    EXPECT_EQ(repair_test::FirstSectorWord(image, Slot(0), 408), c.audioLength);
    // the entries behind the header, in the plan's order, and nothing behind the last one
    const std::vector<uint8_t> entries = fixtures::ReadAt(image, indexAt + 16, 16 * (c.written + 1));
    const std::string found = c.plan.substr(0, c.written);
    for (uint32_t i = 0; i < c.written; ++i)
      EXPECT_EQ(std::string(entries.begin() + 16 * i, entries.begin() + 16 * i + 4), found[i] == 'a' ? "01wb" : "00dc") << i;
    EXPECT_EQ(std::vector<uint8_t>(entries.end() - 16, entries.end()), std::vector<uint8_t>(16, 0));
    std::vector<uint64_t> indexSectors;
    for (uint64_t s : Changed())
      if (s >= indexAt && s < Slot(0) + AVI_GSENSOR_BLOCK_ADDR) indexSectors.push_back(s);
    // an empty index changes only the header's 16 bytes, in the sector at 500 + S
    EXPECT_EQ(indexSectors.size(), std::max<uint32_t>(c.indexSectors, 1));
    device.CloseDevice();
    cards.reset();
  }
}

// Data from the card that would lead the repair outside the recording's slot: nothing is written.
TEST_F(RecordingRepairTest, DataLeadingOutOfTheSlotIsRefusedBeforeAnyWrite) {
  fixtures::CardRecordingSpec spec;
  spec.fps = 10;
  Build({fixtures::UnfinishedRecording(spec)});
  const uint32_t moviSize = repair_test::MoviSize(image, Slot(0));

  const struct {
    const char* what;
    uint32_t moviSize, gsensor;
  } kCases[] = {
      {"a movie list whose index header is off a sector start", moviSize + 4, AVI_GSENSOR_BLOCK_ADDR},
      {"an index header beyond the slot", 0x8000000 - 500, AVI_GSENSOR_BLOCK_ADDR},
      {"a movie list size of 0xFFFFFFFF", 0xFFFFFFFF, AVI_GSENSOR_BLOCK_ADDR},
      {"a G-sensor block reaching past the slot", moviSize, 0x7FF9000},
      {"a G-sensor block far outside", moviSize, 0xFFFFFF00},
      {"a G-sensor clear covering the first sector", moviSize, 0x100},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    SetMoviSize(c.moviSize);
    const RepairResult r = RepairRecording(device, Target(0, 10, c.gsensor));
    EXPECT_EQ(r.outcome, RepairOutcome::Refused);
    EXPECT_TRUE(Changed().empty());
  }
}

// A movie list whose last chunk is a full first index sector's worth: the index sectors would run past
// the slot, so the recording is refused although its header sector fits.
TEST_F(RecordingRepairTest, AnIndexThatWouldRunOutOfTheSlotIsRefused) {
  Build({Planned(std::string(40, 'v') + "a")});
  SetMoviSize(0x8000000 - 512 - 500);  // the slot's last sector: 41 entries need two
  EXPECT_EQ(Repair(0, 10).outcome, RepairOutcome::Refused);
  EXPECT_TRUE(Changed().empty());
}

// The same with a trailing run of video chunks: its last entry, which the counts leave out, is written
// all the same and would be the one to run past the slot.
TEST_F(RecordingRepairTest, ATrailingRunWhoseLastEntryWouldLeaveTheSlotIsRefused) {
  Build({Planned(std::string(29, 'v') + "avv")});
  SetMoviSize(0x8000000 - 512 - 500);  // 31 entries counted fit the last sector, the 32nd written does not
  EXPECT_EQ(Repair(0, 10).outcome, RepairOutcome::Refused);
  EXPECT_TRUE(Changed().empty());
}

// A chunk whose data would run past the movie list's end, where the index is written, ends the walk:
// the index stays behind every chunk it names.
TEST_F(RecordingRepairTest, AChunkRunningPastTheMovieListEndsTheWalk) {
  Build({Planned("vavava")});
  SetMoviSize(ChunkStarts(6)[5] + 512 - 500);  // the list ends one sector into the last audio chunk
  const RepairResult r = Repair(0, 10);
  ASSERT_EQ(r.outcome, RepairOutcome::Repaired);
  EXPECT_EQ(r.entries, 4u);  // v a v a; the fifth (video) chunk is left out as the run's last
}

// A chunk id other than "00dc" and "01wb" ends the walk; nothing behind it is indexed.
TEST_F(RecordingRepairTest, AnUnknownChunkIdEndsTheWalk) {
  Build({Planned("vavava")});
  fixtures::WriteAt(image, Slot(0) + ChunkStarts(3)[2], std::vector<uint8_t>{'J', 'U', 'N', 'K'});
  Snapshot();
  const RepairResult r = Repair(0, 10);
  ASSERT_EQ(r.outcome, RepairOutcome::Repaired);
  EXPECT_EQ(r.entries, 2u);
}

// A data size near 4 GiB: its span, counted in 64 bits, runs past the movie list and ends the walk
// (in 32 bits size + 8 wraps to a span of 0 and the walk would never move on).
TEST_F(RecordingRepairTest, AHugeChunkSizeEndsTheWalk) {
  Build({Planned("vavava")});
  fixtures::Bytes size;
  size.U32(0xFFFFFFF8);
  fixtures::WriteAt(image, Slot(0) + ChunkStarts(3)[2] + 4, size.Data());
  Snapshot();
  const RepairResult r = Repair(0, 10);
  ASSERT_EQ(r.outcome, RepairOutcome::Repaired);
  EXPECT_EQ(r.entries, 2u);
}

// A write that fails gives up the recording and says so.
TEST_F(RecordingRepairTest, AFailedWriteIsReported) {
  fixtures::CardRecordingSpec spec;
  spec.fps = 10;
  Build({fixtures::UnfinishedRecording(spec)});
  for (int okWrites : {0, 1, 2}) {
    SCOPED_TRACE(okWrites);
    platform::faults::Reset();
    platform::faults::FailWrites(image, okWrites);
    EXPECT_EQ(Repair(0, 10).outcome, RepairOutcome::DeviceFailed);
  }
}

}  // namespace
