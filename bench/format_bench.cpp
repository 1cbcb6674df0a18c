// The recorder format of a 32 GiB sparse image against a plain writer that does exactly the format's
// writes: the same addresses and lengths, in the same order, with the same syncs, through the same raw
// device (the format's writes are recorded once, on a card of their own, and replayed). The ratio shows
// what the format costs beyond its writes: planning, building its sectors, its reads and its opens.
// One format takes only tens of milliseconds, most of it a sync on a disk that other work shares, so
// both sides run the same repetitions interleaved at random and the ratio is that of their medians:
// a busy stretch of the disk then falls on both sides alike.
//
// Build: cmake --build build --target format_bench
// Run:   build/bench/format_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "InterleavedRepetitions.h"
#include "RatioReporter.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/ProgramFile.h"
#include "platform/RawDevice.h"
#include "platform/RawDeviceFaults.h"
#include "storage/cardwriter/CDiskSystem.h"

namespace {

constexpr uint64_t kCardBytes = 32 * fixtures::kGiB;
constexpr double kGoal = 1.1;

namespace faults = platform::faults;

struct Setup {
  fixtures::TempDir dir;
  std::string image = dir.File("card.img");
  std::string peer = dir.File("peer.img");
  std::string program = dir.File("KRBViewer");
  std::vector<uint8_t> pcArea = CDiskSystem::MakePcAreaTemplate();
  std::vector<faults::WriteRecord> writes;  // the format's writes and syncs, in order
  size_t syncs = 0;
  uint64_t bytes = 0;

  Setup() {
    std::FILE* f = std::fopen(program.c_str(), "wb");
    std::fputs("program", f);
    std::fclose(f);
    platform::SetProgramFileOverride(program);
    RecordOneFormat();
  }

  bool Format() {
    fixtures::ScopedCardImages cards({image});
    CDiskSystem writer;
    int error = 0;
    return writer.FormatCard("D:", pcArea.data(), static_cast<uint32_t>(pcArea.size()), nullptr, nullptr, &error);
  }

  void RecordOneFormat() {
    fixtures::CreateSparseImage(image, kCardBytes);
    faults::RecordWrites(image);
    if (!Format()) std::fprintf(stderr, "format_bench: the recorded format failed\n");
    writes = faults::RecordedWrites();
    faults::Reset();
    for (const faults::WriteRecord& w : writes) {
      syncs += w.sync;
      bytes += w.length;
    }
  }
};

Setup& TheSetup() {
  static Setup s;
  return s;
}

void BM_FormatCard(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) {
    state.PauseTiming();
    fixtures::CreateSparseImage(s.image, kCardBytes);
    state.ResumeTiming();
    if (!s.Format()) state.SkipWithError("format failed");
  }
}

void BM_PlainWriter(benchmark::State& state) {
  Setup& s = TheSetup();
  uint64_t longest = 0;
  for (const faults::WriteRecord& w : s.writes) longest = std::max(longest, w.length);
  const std::vector<uint8_t> zeros(longest, 0);
  for (auto _ : state) {
    state.PauseTiming();
    fixtures::CreateSparseImage(s.peer, kCardBytes);
    state.ResumeTiming();
    platform::RawDevice device;
    if (!device.Open(s.peer, platform::RawDevice::Access::ReadWrite)) state.SkipWithError("the peer did not open");
    for (const faults::WriteRecord& w : s.writes) {
      if (w.sync) {
        device.Sync();
        continue;
      }
      device.Seek(w.offset);
      device.Write(zeros.data(), w.length);
    }
  }
  state.counters["writes"] = static_cast<double>(s.writes.size() - s.syncs);
  state.counters["syncs"] = static_cast<double>(s.syncs);
}

BENCHMARK(BM_FormatCard)->Apply(Repeated);
BENCHMARK(BM_PlainWriter)->Apply(Repeated);

}  // namespace

int main(int argc, char** argv) {
  InitializeInterleaved(argc, argv);
  const Setup& s = TheSetup();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double format = reporter.seconds["BM_FormatCard"];
  const double plain = reporter.seconds["BM_PlainWriter"];
  if (format > 0 && plain > 0)
    std::printf("format / plain writer of the same writes (%zu writes, %llu bytes, %zu syncs): %.2fx (goal: at most %.1fx)\n",
                s.writes.size() - s.syncs, static_cast<unsigned long long>(s.bytes), s.syncs, format / plain, kGoal);
  benchmark::Shutdown();
  return 0;
}
