// Save as AVI: a group of field-frame recordings saved from a card image (decoded, stamped, doubled in
// height, encoded again at quantiser 3, sound converted, side data gathered), against the ffmpeg CLI
// doing the same picture work on the same frames (decode, the date drawn at both camera pictures,
// bicubic scale to twice the height, MJPEG at quantiser 3) in the same run. ffmpeg is started directly
// (no shell), and the same command over no frame ("-frames:v 0": start-up, probing, the filter chain
// and the file's header) is timed too and taken out of the CLI's figures. Wall time and CPU time are
// printed for both sides, since the save spreads its picture work over worker threads and the CLI's
// filter chain runs on one: the goal is at least 2 times as fast in wall time and no more CPU time.
//
// Build: cmake --build build --target save_bench
// Run:   build/bench/save_bench
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "engine/jobs/save/SaveGroupWriter.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/TimeZone.h"
#include "storage/avi/FourCC.h"
#include "storage/card/QDiskSystem.h"
#include "storage/recorder/PZCardAVICodec.h"

namespace {

constexpr int kRecordings = 3;
constexpr int kWidth = 1440, kHeight = 288, kFps = 30, kSeconds = 4;
constexpr int kIterations = 5;
constexpr double kWallGoal = 2.0;  // the CLI's wall time over the save's, at least
constexpr double kCpuGoal = 1.0;   // the save's CPU time over the CLI's, at most

// List entry i is the card's recording PICT<i+1>.
class BenchHost final : public SaveJobHost {
 public:
  std::optional<Recording> OpenRecording(uint64_t index) override {
    if (index >= kRecordings) return std::nullopt;
    codec_.Close();
    char name[32];
    std::snprintf(name, sizeof name, "PICT%04uAVI", static_cast<unsigned>(index + 1));
    if (codec_.Open(name, true) != 0) return std::nullopt;
    return Recording{&codec_, &codec_};
  }
  bool IsStopRequested() override { return false; }
  void Post(uint32_t) override {}
  uint32_t JobOption() override { return kSaveWholeFrame; }
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "save_bench: %s\n", text.c_str()); }

 private:
  PZCardAVICodec codec_;
};

struct Card {
  platform::ScopedTimeZone zone{"UTC0"};
  fixtures::TempDir dir;
  std::string image = dir.File("card.img");
  std::string frames = dir.File("frames.mjpeg");  // the recorded frames of the group, one after the other
  std::unique_ptr<fixtures::ScopedCardImages> cards;
  QDiskSystem& system = QDiskSystem::Instance();

  ~Card() { system.Uninit(); }
  Card() {
    fixtures::CardImageSpec spec;
    for (int k = 0; k < kRecordings; ++k) {
      fixtures::CardRecordingSpec r;
      r.width = kWidth;
      r.height = kHeight;
      r.fps = kFps;
      r.seconds = kSeconds;
      r.adpcm = true;
      r.date = {26, 3, 14, 9, static_cast<uint8_t>(k), 0};
      spec.recordings.push_back(r);
    }
    fixtures::BuildCardImage(image, spec);
    cards = std::make_unique<fixtures::ScopedCardImages>(std::vector<std::string>{image});
    QDiskSystem::SetWatchTick(std::chrono::hours(1));
    if (system.Init('D', 1) != 0) std::fprintf(stderr, "save_bench: the card did not open\n");
    WriteFrames();
  }

  // The CLI's input: the same JPEG frames as a raw Motion-JPEG stream.
  void WriteFrames() {
    FILE* out = std::fopen(frames.c_str(), "wb");
    for (int k = 0; k < kRecordings; ++k) {
      PZCardAVICodec codec;
      char name[32];
      std::snprintf(name, sizeof name, "PICT%04dAVI", k + 1);
      if (codec.Open(name, true) != 0) continue;
      AVIChunk* chunk = nullptr;
      for (uint32_t n = 0; n < codec.GetReadCtx()->index.size(); ++n)
        if (codec.ReadChunk(&chunk, n) && chunk->id != kIdAudio) std::fwrite(chunk->data, 1, chunk->size, out);
      codec.FreeChunk(chunk);
    }
    std::fclose(out);
  }
};

Card& TheCard() {
  static Card card;
  return card;
}

// Wall and CPU seconds of one side, summed over its iterations.
struct Spent {
  double wall = 0, cpu = 0;
  int runs = 0;
  double Wall() const { return runs ? wall / runs : 0; }
  double Cpu() const { return runs ? cpu / runs : 0; }
};
Spent g_save, g_cli, g_empty;

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return Seconds(u.ru_utime) + Seconds(u.ru_stime);
}

void BM_SaveGroup(benchmark::State& state) {
  Card& card = TheCard();
  for (auto _ : state) {
    const double cpu = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    BenchHost host;
    const bool saved = SaveGroups(host, {{card.dir.File("G"), 0, kRecordings}});
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!saved) state.SkipWithError("the save failed");
    state.SetIterationTime(wall);
    g_save.wall += wall;
    g_save.cpu += ProcessCpuSeconds() - cpu;
    ++g_save.runs;
  }
}

// The date of each second drawn at both camera pictures of the field frame, 17 rows above its
// bottom, white with a black outline, before the frame is doubled (in drawtext's own date format).
std::vector<std::string> CliArguments(const Card& card, bool noFrame) {
  const std::string font = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
  std::string draw;
  for (int x : {1140, 420}) {
    if (!draw.empty()) draw += ",";
    draw += "drawtext=fontfile=" + font + ":fontsize=16:fontcolor=white:borderw=1:bordercolor=black:x=" +
            std::to_string(x) + ":y=h-17:text='%{pts\\:gmtime\\:1773478800}'";
  }
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "mjpeg", "-framerate",
                                   std::to_string(kFps), "-i", card.frames, "-vf", draw + ",scale=iw:ih*2:flags=bicubic"};
  if (noFrame) args.insert(args.end(), {"-frames:v", "0"});
  args.insert(args.end(), {"-c:v", "mjpeg", "-pix_fmt", "yuvj422p", "-q:v", "3", "-qmin", "3", "-qmax", "3",
                           "-huffman", "default", card.dir.File(noFrame ? "empty.avi" : "cli.avi")});
  return args;
}

// Runs the command; its wall and CPU seconds, or nothing when it did not start or failed.
std::optional<Spent> RunCommand(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return std::nullopt;
  int status = 0;
  rusage u{};
  if (wait4(pid, &status, 0, &u) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  Spent s;
  s.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  s.cpu = Seconds(u.ru_utime) + Seconds(u.ru_stime);
  s.runs = 1;
  return s;
}

void RunCli(benchmark::State& state, bool noFrame, Spent* into) {
  const std::vector<std::string> args = CliArguments(TheCard(), noFrame);
  for (auto _ : state) {
    const std::optional<Spent> s = RunCommand(args);
    if (!s) {
      state.SkipWithError("the ffmpeg CLI failed");
      break;
    }
    // the CLI's own time is what is left when its start-up, timed alone, is taken out
    const double wall = noFrame ? s->wall : std::max(0.0, s->wall - g_empty.Wall());
    state.SetIterationTime(wall);
    into->wall += wall;
    into->cpu += noFrame ? s->cpu : std::max(0.0, s->cpu - g_empty.Cpu());
    ++into->runs;
  }
}

void BM_FfmpegStartUp(benchmark::State& state) { RunCli(state, true, &g_empty); }
void BM_FfmpegCli(benchmark::State& state) { RunCli(state, false, &g_cli); }

BENCHMARK(BM_SaveGroup)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kIterations);
BENCHMARK(BM_FfmpegStartUp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kIterations);
BENCHMARK(BM_FfmpegCli)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kIterations);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (g_save.runs > 0 && g_cli.runs > 0 && g_save.Wall() > 0 && g_cli.Cpu() > 0) {
    std::printf("%d recordings of %dx%d, %d frames, %d iterations a side\n", kRecordings, kWidth, kHeight,
                kRecordings * kFps * kSeconds, kIterations);
    std::printf("save:       wall %.0f ms, CPU %.0f ms\n", g_save.Wall() * 1e3, g_save.Cpu() * 1e3);
    std::printf("ffmpeg CLI: wall %.0f ms, CPU %.0f ms (its start-up, wall %.0f ms and CPU %.0f ms, taken out)\n",
                g_cli.Wall() * 1e3, g_cli.Cpu() * 1e3, g_empty.Wall() * 1e3, g_empty.Cpu() * 1e3);
    std::printf("save CPU / ffmpeg CLI CPU: %.2fx (goal: at most %.1fx)\n", g_save.Cpu() / g_cli.Cpu(), kCpuGoal);
    std::printf("ffmpeg CLI wall / save wall: %.2fx (goal: at least %.1fx)\n", g_cli.Wall() / g_save.Wall(), kWallGoal);
  }
  benchmark::Shutdown();
  return 0;
}
