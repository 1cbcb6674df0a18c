#include "engine/jobs/repair/RepairIndexBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Chunk k of a plan ('v' video, 'a' audio) is named by its number through offset and size.
std::vector<MovieChunk> Chunks(const std::string& plan) {
  std::vector<MovieChunk> chunks;
  for (size_t k = 0; k < plan.size(); ++k)
    chunks.push_back({plan[k] == 'a' ? kIdAudio : kIdVideoDc, static_cast<uint32_t>(4 + 512 * k), static_cast<uint32_t>(k)});
  return chunks;
}

struct Built {
  std::vector<uint32_t> chunks;  // the chunk number of each entry handed on, in index order
  uint32_t frames, entries;      // the counts: entries is what the index size holds
};

Built Build(const std::string& plan, uint32_t fps) {
  Built b{};
  RepairIndexBuilder builder(fps, [&](const AviIndexEntry& e) {
    EXPECT_EQ(e.flags, kRepairEntryFlags);
    EXPECT_EQ(e.offset, 4 + 512 * e.size);
    b.chunks.push_back(e.size);
    return true;
  });
  for (const MovieChunk& c : Chunks(plan)) EXPECT_TRUE(builder.Add(c));
  EXPECT_TRUE(builder.Finish());
  b.frames = builder.Frames();
  b.entries = builder.Entries();
  EXPECT_EQ(builder.Handed(), b.chunks.size());
  return b;
}

std::vector<uint32_t> Numbers(uint32_t from, uint32_t n) {
  std::vector<uint32_t> v;
  for (uint32_t i = 0; i < n; ++i) v.push_back(from + i);
  return v;
}

std::vector<uint32_t> Join(std::initializer_list<std::vector<uint32_t>> parts) {
  std::vector<uint32_t> v;
  for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

// A trailing run of two or more video chunks is written whole; the counts leave its last chunk out.
// A trailing run of one is not written.
TEST(RepairIndexBuilder, ALastVideoChunkThatNoAudioFollowedIsLeftOutOfTheCounts) {
  // 15 frames a second: "00dc", "00dc", "01wb", "00dc", "00dc"
  const Built b = Build("vvavv", 15);
  EXPECT_EQ(b.chunks, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(b.entries, 4u);  // an index size of 64
  EXPECT_EQ(b.frames, 4u);   // three video entries plus one
  const Built single = Build("vav", 15);
  EXPECT_EQ(single.chunks, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(single.entries, 2u);
  EXPECT_EQ(single.frames, 2u);
}

TEST(RepairIndexBuilder, NoChunkGivesAnEmptyIndexAndOneFrame) {
  const Built b = Build("", 30);
  EXPECT_TRUE(b.chunks.empty());
  EXPECT_EQ(b.frames, 1u);
}

TEST(RepairIndexBuilder, AShortSecondAboveTwentyFramesIsFilledUp) {
  const std::string plan = std::string(25, 'v') + "a" + std::string(30, 'v') + "a";
  const Built b = Build(plan, 30);
  std::vector<uint32_t> first;
  for (uint32_t s : FillUpSources(25, 30)) first.push_back(s);
  EXPECT_EQ(b.chunks, Join({first, {25}, Numbers(26, 30), {56}}));
  EXPECT_EQ(b.frames, 61u);
  // at 20 frames a second nothing is repeated
  EXPECT_EQ(Build(std::string(15, 'v') + "a", 20).chunks, Numbers(0, 16));
}

TEST(RepairIndexBuilder, SecondsTheFillUpCannotServeStandAsFound) {
  // audio chunks without video in front (also two in a row), a second of more than 63 video chunks,
  // and a rate above what the pending list holds
  const std::string plan = "a" + std::string(10, 'v') + "aa" + std::string(70, 'v') + "a";
  const Built b = Build(plan, 30);
  std::vector<uint32_t> second;
  for (uint32_t s : FillUpSources(10, 30)) second.push_back(s + 1);
  EXPECT_EQ(b.chunks, Join({{0}, second, {11, 12}, Numbers(13, 70), {83}}));
  EXPECT_EQ(b.frames, 1u + 30 + 70);

  const Built wide = Build(std::string(40, 'v') + "a", 64);
  EXPECT_EQ(wide.chunks, Numbers(0, 41));
  EXPECT_EQ(wide.frames, 41u);
}

TEST(RepairIndexBuilder, ALongTrailingRunIsWrittenWholeAndCountedWithoutItsLastChunk) {
  // the pending list is handed on before it overflows; the run's last chunk is still the one the
  // counts leave out
  const Built b = Build("a" + std::string(70, 'v'), 30);
  EXPECT_EQ(b.chunks, Numbers(0, 71));
  EXPECT_EQ(b.entries, 70u);
  EXPECT_EQ(b.frames, 70u);
}

TEST(RepairIndexBuilder, AFailingSinkStopsTheBuild) {
  int taken = 0;
  RepairIndexBuilder builder(10, [&](const AviIndexEntry&) { return ++taken < 2; });
  const std::vector<MovieChunk> chunks = Chunks("vvva");
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(builder.Add(chunks[i]));
  EXPECT_FALSE(builder.Add(chunks[3]));
  EXPECT_EQ(taken, 2);
}

}  // namespace
