// Listing a card: open each of 256 card recordings and build its recorder header, against reading the
// same sectors raw from the image, in one run. Prints the ratio (goal: within 1.5x).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "CardHeaderReads.h"
#include "InterleavedRepetitions.h"
#include "RatioReporter.h"
#include "fixtures/Bytes.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "storage/recorder/PZCardAVICodec.h"
#include "storage/card/QDiskSystem.h"

namespace {

// Sets both how many recordings the image holds and how many names the timed side opens at most.
constexpr int kRecordings = 256;

// Member order matters: the folder comes before the image path made in it. Destruction runs the
// other way, after the destructor body has shut the disk system down, so that happens while the
// image and its folder still exist.
struct Card {
  fixtures::TempDir dir;
  std::string image = dir.File("card.img");
  fixtures::CardLayout layout;
  std::unique_ptr<fixtures::ScopedCardImages> cards;
  QDiskSystem& system = QDiskSystem::Instance();
  std::vector<std::string> names;
  std::vector<std::pair<uint64_t, uint32_t>> sectors;  // what building the headers reads: address, length

  ~Card() { system.Uninit(); }
  Card() {
    const fixtures::CardImageSpec spec = BenchCardSpec(kRecordings);
    std::vector<fixtures::CardRecordingInfo> infos;
    layout = fixtures::BuildCardImage(image, spec, &infos);
    cards = std::make_unique<fixtures::ScopedCardImages>(std::vector<std::string>{image});
    // A side runs 25 repetitions of at least 0.06 s, about 1.5 s in all, so a tick of an hour is
    // far longer than the timed work.
    QDiskSystem::SetWatchTick(std::chrono::hours(1));
    if (system.Init('D', 1) != 0) std::fprintf(stderr, "card_list_bench: the card did not open\n");
    for (const DirFileEntry& e : system.GetFileEntries()) {
      if (names.size() == kRecordings) break;
      names.push_back(e.Name());
    }
    // Five reads a recording, so 1280 for 256 recordings.
    sectors = CardHeaderReads(image, layout, infos);
  }
};

Card& TheCard() {
  static Card card;
  return card;
}

void BM_ListCardHeaders(benchmark::State& state) {
  Card& card = TheCard();
  for (auto _ : state) {
    uint32_t frames = 0;
    for (const std::string& name : card.names) {
      PZCardAVICodec codec;
      if (codec.Open(name, false) != 0) continue;
      uint32_t size = 0;
      uint8_t* header = codec.ReadHeaderData(&size);
      // The value goes into a sum handed to DoNotOptimize, so it counts as used; the copy into a
      // vector is part of the measured time.
      if (header) frames += fixtures::ReadU32(std::vector<uint8_t>(header, header + size), 32);
      codec.FreeData(header);
      codec.Close();
    }
    benchmark::DoNotOptimize(frames);
  }
}

// The file is opened and the buffer made before the loop, so a pass times the preads alone.
// Lengths are passed on unclamped and must fit the 1 MiB buffer.
void BM_RawSameSectors(benchmark::State& state) {
  Card& card = TheCard();
  const int fd = ::open(card.image.c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<uint8_t> buffer(1 << 20);
  for (auto _ : state) {
    uint64_t sum = 0;
    for (const auto& [address, length] : card.sectors) {
      if (::pread(fd, buffer.data(), length, static_cast<off_t>(address)) > 0) sum += buffer[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  ::close(fd);
}

BENCHMARK(BM_ListCardHeaders)->Apply(Repeated);
BENCHMARK(BM_RawSameSectors)->Apply(Repeated);

}  // namespace

int main(int argc, char** argv) {
  InitializeInterleaved(argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A benchmark that was filtered out or failed reads as 0 here, hence the test before dividing; 3
  // ms against 2 ms prints 1.50.
  const double list = reporter.seconds["BM_ListCardHeaders"], raw = reporter.seconds["BM_RawSameSectors"];
  if (raw > 0) std::printf("list / raw ratio: %.2f (goal: within 1.5)\n", list / raw);
  benchmark::Shutdown();
  return 0;
}
