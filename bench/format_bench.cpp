// The recorder format of a 32 GiB sparse image against a plain sequential writer that writes the
// same sectors (same addresses, same run lengths, in the same order) through the same raw device.
// The ratio shows what the format costs beyond its writes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <vector>

#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/ProgramFile.h"
#include "platform/RawDevice.h"
#include "storage/cardwriter/CDiskSystem.h"

namespace {

constexpr uint64_t kCardBytes = 32 * fixtures::kGiB;

struct Extent {
  uint64_t offset, length;
};

// The written extents of an image, as the file system holds them.
std::vector<Extent> WrittenExtents(const std::string& image) {
  std::vector<Extent> out;
  const int fd = ::open(image.c_str(), O_RDONLY);
  off_t at = 0;
  while (true) {
    const off_t data = ::lseek(fd, at, SEEK_DATA);
    if (data < 0) break;
    const off_t hole = ::lseek(fd, data, SEEK_HOLE);
    out.push_back({uint64_t(data), uint64_t(hole - data)});
    at = hole;
  }
  ::close(fd);
  return out;
}

struct Setup {
  fixtures::TempDir dir;
  std::string image = dir.File("card.img");
  std::string peer = dir.File("peer.img");
  std::string program = dir.File("KRBViewer");
  std::vector<uint8_t> pcArea = CDiskSystem::MakePcAreaTemplate();
  Setup() {
    std::FILE* f = std::fopen(program.c_str(), "wb");
    std::fputs("program", f);
    std::fclose(f);
    platform::SetProgramFileOverride(program);
  }
};

Setup& TheSetup() {
  static Setup s;
  return s;
}

uint64_t g_sectors = 0;  // sectors in the extents the format wrote (file-system blocks)

void BM_FormatCard(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) {
    state.PauseTiming();
    fixtures::CreateSparseImage(s.image, kCardBytes);
    fixtures::ScopedCardImages cards({s.image});
    CDiskSystem writer;
    int error = 0;
    state.ResumeTiming();
    if (!writer.FormatCard("D:", s.pcArea.data(), static_cast<uint32_t>(s.pcArea.size()), nullptr, nullptr, &error))
      state.SkipWithError("format failed");
  }
}

// The same sectors, written in the runs the file system recorded for the format (it keeps whole blocks,
// so the single sectors the format writes count as blocks here).
void BM_PlainWriter(benchmark::State& state) {
  Setup& s = TheSetup();
  const std::vector<Extent> extents = WrittenExtents(s.image);
  g_sectors = 0;
  for (const Extent& e : extents) g_sectors += e.length / 512;
  std::vector<uint8_t> zeros(1 << 20, 0);
  for (auto _ : state) {
    state.PauseTiming();
    fixtures::CreateSparseImage(s.peer, kCardBytes);
    platform::RawDevice device;
    device.Open(s.peer, platform::RawDevice::Access::ReadWrite);
    state.ResumeTiming();
    for (const Extent& e : extents) {
      device.Seek(e.offset);
      for (uint64_t done = 0; done < e.length;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(zeros.size(), e.length - done));
        device.Write(zeros.data(), n);
        done += n;
      }
    }
    device.FlushBuffers();
  }
  state.counters["sectors"] = static_cast<double>(g_sectors);
}

BENCHMARK(BM_FormatCard)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainWriter)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Keep the two times to print the ratio.
  struct Reporter : benchmark::ConsoleReporter {
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
      for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
      ConsoleReporter::ReportRuns(runs);
    }
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double format = reporter.times["BM_FormatCard/iterations:5"];
  const double plain = reporter.times["BM_PlainWriter/iterations:5"];
  if (plain > 0)
    std::printf("format / plain sequential writer: %.2f  (distinct sectors written: %llu)\n", format / plain,
                static_cast<unsigned long long>(g_sectors));
  benchmark::Shutdown();
  return 0;
}
