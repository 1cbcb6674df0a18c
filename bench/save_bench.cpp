// Save as AVI: a group of field-frame recordings saved from a card image (decoded, stamped, doubled in
// height, encoded again at quantiser 3, sound converted, side data gathered), against the ffmpeg CLI
// doing the same picture work on the same frames (decode, the date drawn at both camera pictures,
// bicubic scale to twice the height, MJPEG at quantiser 3) in the same run. Prints the ratio (goal: at
// least 1.2 times as fast as the CLI).
#include <benchmark/benchmark.h>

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

void BM_SaveGroup(benchmark::State& state) {
  Card& card = TheCard();
  for (auto _ : state) {
    BenchHost host;
    const bool saved = SaveGroups(host, {{card.dir.File("G"), 0, kRecordings}});
    if (!saved) state.SkipWithError("the save failed");
  }
}

// The date of each second drawn at both camera pictures of the field frame, 17 rows above its
// bottom, white with a black outline, before the frame is doubled (in drawtext's own date format).
std::string CliCommand(const Card& card) {
  const std::string font = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
  std::string draw;
  for (int x : {1140, 420}) {
    if (!draw.empty()) draw += ",";
    draw += "drawtext=fontfile=" + font + ":fontsize=16:fontcolor=white:borderw=1:bordercolor=black:x=" +
            std::to_string(x) + ":y=h-17:text='%{pts\\:gmtime\\:1773478800}'";
  }
  return "ffmpeg -nostdin -v error -y -f mjpeg -framerate " + std::to_string(kFps) + " -i '" + card.frames +
         "' -vf \"" + draw + ",scale=iw:ih*2:flags=bicubic\" -c:v mjpeg -pix_fmt yuvj422p -q:v 3 -qmin 3 -qmax 3 "
         "-huffman default '" + card.dir.File("cli.avi") + "'";
}

void BM_FfmpegCli(benchmark::State& state) {
  Card& card = TheCard();
  const std::string command = CliCommand(card);
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("the ffmpeg CLI failed");
  }
}

BENCHMARK(BM_SaveGroup)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FfmpegCli)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double save = reporter.seconds["BM_SaveGroup/real_time"], cli = reporter.seconds["BM_FfmpegCli/real_time"];
  if (save > 0 && cli > 0)
    std::printf("ffmpeg CLI / save ratio: %.2f (goal: at least 1.2; %d recordings of %dx%d, %d frames)\n", cli / save,
                kRecordings, kWidth, kHeight, kRecordings * kFps * kSeconds);
  benchmark::Shutdown();
  return 0;
}
