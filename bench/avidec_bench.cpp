// Reading every video frame of a 128 MiB recording: through AVIDec, through libavformat's
// av_read_frame on the same file, and as a raw sequential read of the file, in one run; prints
// AVIDec's time against each peer. A fourth side reads the same frames with one bare pread each into
// the same buffer: a reader that hands every frame to the caller's buffer cannot do with fewer calls
// or fewer copies, so it shows how much of the distance to the raw read is AVIDec's own. Both readers do the same work: open the file, parse its headers
// and index, and read each video frame into memory; libavformat's avformat_find_stream_info, which
// decodes frames to learn the streams, is left out since AVIDec decodes nothing.
//
// Build: cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build build --target avidec_bench
// Run:   build/bench/avidec_bench        (the recording is written to a temporary folder first and is
//        read from the page cache by all three, so the ratios compare parsing and copying, not the disk)
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "InterleavedRepetitions.h"
#include "RatioReporter.h"
#include "fixtures/AviBuilder.h"
#include "fixtures/MjpegFrame.h"
#include "fixtures/TempDir.h"
#include "storage/avi/AVIDec.h"
#include "storage/card/CardLayout.h"
#include "storage/fileio/DiskFileIO.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720, kFps = 30;
constexpr size_t kRingRoom = 2'359'296;  // the player's reserve behind the video ring's write pointer

const std::string& Recording() {
  static fixtures::TempDir dir;
  static const std::string path = [] {
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < kFps; ++i) frames.push_back(fixtures::MakeJpegFrame(kWidth, kHeight, i, 90));
    fixtures::AviBuilder b;
    b.width = kWidth;
    b.height = kHeight;
    b.rate = kFps;
    uint64_t bytes = 0;
    const uint64_t perSecond = [&] {
      uint64_t n = 32000;
      for (const auto& f : frames) n += f.size() + 8;
      return n;
    }();
    while (bytes + perSecond <= kRecordingSlotBytes) {
      b.Seconds(1, [&](int n) { return frames[n % kFps]; });
      bytes += perSecond;
    }
    const std::string p = dir.File("bench.avi");
    b.Write(p);
    return p;
  }();
  return path;
}

void BM_AviDec(benchmark::State& state) {
  std::vector<uint8_t> ring(kRingRoom);
  int64_t bytes = 0;
  for (auto _ : state) {
    DiskFileIO file;
    AVIDec dec(&file);
    if (dec.Open(Recording(), true) != 0) {
      state.SkipWithError("open failed");
      return;
    }
    MediaFrame frame{};
    frame.data = ring.data();
    frame.capacity = static_cast<uint32_t>(ring.size());
    while (dec.ReadVideoInto(&frame, 0)) bytes += frame.size;
    benchmark::DoNotOptimize(ring.data());
  }
  state.SetBytesProcessed(bytes);
}

// The file positions and sizes of the video frames, as the recording's index gives them.
const std::vector<std::pair<uint64_t, uint32_t>>& FrameExtents() {
  static const std::vector<std::pair<uint64_t, uint32_t>> extents = [] {
    std::vector<std::pair<uint64_t, uint32_t>> found;
    DiskFileIO file;
    AVIDec dec(&file);
    if (dec.Open(Recording(), true) != 0) return found;
    const AVIReadCtx& ctx = *dec.GetReadCtx();
    for (const AviIndexEntry& e : ctx.index) {
      // the entry's offset counts from the list type "movi", 4 bytes before the movie data; 8 header bytes
      if (e.id == kIdVideoDc || e.id == kIdVideoDb) found.emplace_back(ctx.movie.front().start - 4 + e.offset + 8, e.size);
    }
    return found;
  }();
  return extents;
}

void BM_FramePread(benchmark::State& state) {
  std::vector<uint8_t> ring(kRingRoom);
  const auto& extents = FrameExtents();
  if (extents.empty()) {
    state.SkipWithError("no frames");
    return;
  }
  int64_t bytes = 0;
  for (auto _ : state) {
    const int fd = ::open(Recording().c_str(), O_RDONLY | O_CLOEXEC);
    for (const auto& [position, size] : extents) {
      if (::pread(fd, ring.data(), size, static_cast<off_t>(position)) != static_cast<ssize_t>(size)) {
        state.SkipWithError("short read");
        break;
      }
      bytes += size;
    }
    ::close(fd);
    benchmark::DoNotOptimize(ring.data());
  }
  state.SetBytesProcessed(bytes);
}

void BM_LibAvFormat(benchmark::State& state) {
  int64_t bytes = 0;
  for (auto _ : state) {
    AVFormatContext* ctx = nullptr;
    if (avformat_open_input(&ctx, Recording().c_str(), nullptr, nullptr) != 0) {
      state.SkipWithError("open failed");
      return;
    }
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
      if (ctx->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) ctx->streams[i]->discard = AVDISCARD_ALL;
    }
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(ctx, packet) >= 0) {
      bytes += packet->size;
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&ctx);
  }
  state.SetBytesProcessed(bytes);
}

void BM_RawRead(benchmark::State& state) {
  std::vector<uint8_t> buffer(1 << 20);
  int64_t bytes = 0;
  for (auto _ : state) {
    FILE* f = std::fopen(Recording().c_str(), "rb");
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) bytes += static_cast<int64_t>(n);
    std::fclose(f);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(bytes);
}

// A pass of the raw read takes some 10 ms from the page cache, so the half second Google Benchmark
// gives by default is a few dozen passes, and one disturbed stretch moves a ratio by a third. Every
// side runs the same repetitions of the same minimum time, and the ratios take their medians. The
// repetitions of the three are interleaved in a random order (unless the command line says
// otherwise), so a slow stretch of the machine falls on all three sides alike rather than on one.
constexpr int kRepetitions = 9;
constexpr double kSecondsPerRepetition = 1.0;

void Steady(benchmark::internal::Benchmark* b) { RepeatSide(b, kRepetitions, kSecondsPerRepetition); }

BENCHMARK(BM_AviDec)->Apply(Steady);
BENCHMARK(BM_LibAvFormat)->Apply(Steady);
BENCHMARK(BM_FramePread)->Apply(Steady);
BENCHMARK(BM_RawRead)->Apply(Steady);

}  // namespace

int main(int argc, char** argv) {
  InitializeInterleaved(argc, argv);
  std::printf("recording: %s\n", Recording().c_str());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double dec = reporter.seconds["BM_AviDec"];
  const double av = reporter.seconds["BM_LibAvFormat"];
  const double raw = reporter.seconds["BM_RawRead"];
  const double frames = reporter.seconds["BM_FramePread"];
  if (frames > 0 && dec > 0 && raw > 0) {
    std::printf("one pread a frame / raw sequential read: %.2fx (the cost of reading frame by frame)\n", frames / raw);
    std::printf("AVIDec / one pread a frame: %.2fx (AVIDec's own cost)\n", dec / frames);
  }
  if (dec > 0 && av > 0 && raw > 0) {
    std::printf("AVIDec / libavformat av_read_frame: %.2fx (goal: below 1x)\n", dec / av);
    std::printf("AVIDec / raw sequential read: %.2fx (goal: at most 1.2x)\n", dec / raw);
  }
  benchmark::Shutdown();
  return 0;
}
