// A 256-recording card through the flat interface, against reading the same sectors raw from the image
// in the same run: (a) from PZ_OpenCard to the first frame presented (the card opened, its list built,
// the first recording opened and its frame 0 shown), (b) building the list of the open card. Prints
// both ratios (goal for the list: at most 1.5).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "CardHeaderReads.h"
#include "InterleavedRepetitions.h"
#include "RatioReporter.h"
#include "engine/pz/PZ.h"
#include "fixtures/Bytes.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/ddraw/MemoryVideoView.h"
#include "platform/dsound/FakeSoundDevice.h"
#include "platform/RecordingTarget.h"
#include "storage/card/CardLayout.h"
#include "storage/card/QDiskSystem.h"
#include "storage/recorder/OwnerId.h"

namespace {

// The card is built with this count, and PZ_LoadFileList must return exactly it for a pass to be
// accepted.
constexpr int kRecordings = 256;

using Reads = SectorReads;

// The control is given pointers to the window and the two views, which are members here, so they
// have to outlive it: the destructor body destroys the control before any member goes.
struct Card {
  fixtures::TempDir dir;
  std::string image = dir.File("card.img");
  std::unique_ptr<fixtures::ScopedCardImages> cards;
  platform::dsound::FakeSoundHost sound;
  platform::RecordingTarget window;
  platform::MemoryVideoView first, second;
  PZCtrl* ctrl = nullptr;
  MediaPlayCtrl* player = nullptr;
  Reads openReads, listReads;

  Card() {
    // The fake sound device is put in place before the control and player are created.
    platform::dsound::SetDefaultDeviceOverride(sound.Factory());
    const fixtures::CardImageSpec spec = BenchCardSpec(kRecordings);
    std::vector<fixtures::CardRecordingInfo> infos;
    const fixtures::CardLayout layout = fixtures::BuildCardImage(image, spec, &infos);
    cards = std::make_unique<fixtures::ScopedCardImages>(std::vector<std::string>{image});
    QDiskSystem::SetWatchTick(std::chrono::hours(1));

    ctrl = PZ_CreateCtrl();
    PZ_SetNotifyWindow(ctrl, &window, &window);
    PZ_SetVideoWindows(ctrl, &first, &second);
    player = PZ_CreatePlayer(ctrl);
    PZ_SetRecordingFilter(player, kOwnerId, 0);
    PZ_SetSourceType(player, 2);

    listReads = CardHeaderReads(image, layout, infos);
    // opening the card: sector 0, the recording volume's boot sector, the directory and lock map; then
    // the list; then the first recording read whole as far as its first frame, with its index
    openReads = {{0, 512}, {VBR_START_ADDR, 512}, {layout.dataStart, kDirectoryBytes + 512}};
    openReads.insert(openReads.end(), listReads.begin(), listReads.end());
    // The remaining reads stand for opening recording 0. Together with the 3 before the list and
    // the list's 1280 they make 1286.
    const uint64_t slot0 = layout.SlotAddr(0);
    // 16 bytes an entry plus the index's 8-byte chunk header, not rounded to sectors: 20 entries
    // give 328 bytes.
    const uint32_t indexBytes = infos[0].indexEntries * 16 + 8;
    openReads.push_back({slot0, 4096});
    openReads.push_back({slot0 + 500 + infos[0].moviSize, indexBytes});
    // Skips the index's chunk header to reach entry 0, whose offset is at byte 8 and size at byte
    // 12. The offset counts from slot0 + 508, where the frame's own 8-byte header starts: offset 4
    // and size 10000 give a read of 10008 bytes at slot0 + 512.
    const auto firstEntry = fixtures::ReadAt(image, slot0 + 500 + infos[0].moviSize + 8, 16);
    openReads.push_back({slot0 + 508 + fixtures::ReadU32(firstEntry, 8), fixtures::ReadU32(firstEntry, 12) + 8});
  }
  // Goes from the inside out: playback is closed, then the player destroyed, then the control it
  // was created from, and the card is given up last.
  ~Card() {
    PZ_Close(player);
    PZ_DestroyPlayer(player);
    PZ_DestroyCtrl(ctrl);
    PZ_UninitCard();
  }
};

// Built on the first call and shared by all four benchmarks. Each calls it before its timed loop,
// so building the image is not measured.
Card& TheCard() {
  static Card card;
  return card;
}

// Reads the extents in list order through one descriptor. A length above 1 MiB is cut to the
// buffer's size, so such an extent would be read only in part.
void RawRead(benchmark::State& state, const Reads& reads, const std::string& image) {
  const int fd = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<uint8_t> buffer(1 << 20);
  for (auto _ : state) {
    uint64_t sum = 0;
    for (const auto& [address, length] : reads)
      if (::pread(fd, buffer.data(), std::min<size_t>(length, buffer.size()), static_cast<off_t>(address)) > 0)
        sum += buffer[0];
    benchmark::DoNotOptimize(sum);
  }
  ::close(fd);
}

void BM_OpenCardToFirstFrame(benchmark::State& state) {
  Card& card = TheCard();
  for (auto _ : state) {
    // The count is taken before the card opens because the player lives on from pass to pass; the
    // pass holds only if exactly one more frame has been shown by the time PZ_PlayIndex returns.
    const uint64_t shown = card.player->FramesShown();
    if (PZ_OpenCard("D:", "") != 0 || PZ_LoadFileList(card.player, nullptr) != kRecordings ||
        PZ_PlayIndex(card.player, 0) != 0 || card.player->FramesShown() != shown + 1)
      state.SkipWithError("the card did not open to its first frame");
    // Closing is left out of the time but has to happen in each pass, so that the next one opens
    // the card afresh.
    state.PauseTiming();
    PZ_Close(card.player);
    PZ_UninitCard();
    card.window.Clear();
    state.ResumeTiming();
  }
}

void BM_RawOpenSectors(benchmark::State& state) { RawRead(state, TheCard().openReads, TheCard().image); }

// The card is opened once, outside the loop, so only building the list is timed. It is given up
// again at the end because repetitions are interleaved and BM_OpenCardToFirstFrame may run next,
// opening the card itself.
void BM_LoadFileList(benchmark::State& state) {
  Card& card = TheCard();
  if (PZ_OpenCard("D:", "") != 0) state.SkipWithError("the card did not open");
  for (auto _ : state)
    if (PZ_LoadFileList(card.player, nullptr) != kRecordings) state.SkipWithError("the list is not whole");
  PZ_UninitCard();
}

void BM_RawListSectors(benchmark::State& state) { RawRead(state, TheCard().listReads, TheCard().image); }

// The function names are the keys main looks the medians up by, so renaming one means changing its
// string there too.
BENCHMARK(BM_OpenCardToFirstFrame)->Apply(Repeated);
BENCHMARK(BM_RawOpenSectors)->Apply(Repeated);
BENCHMARK(BM_LoadFileList)->Apply(Repeated);
BENCHMARK(BM_RawListSectors)->Apply(Repeated);

}  // namespace

int main(int argc, char** argv) {
  InitializeInterleaved(argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Looking up a benchmark that did not run gives 0, and a missing peer then yields a ratio of
  // 0.00 instead of a division by zero; 6 ms over 4 ms gives 1.50.
  auto ratio = [&](const char* a, const char* b) {
    const double x = reporter.seconds[a], y = reporter.seconds[b];
    return y > 0 ? x / y : 0.0;
  };
  std::printf("open to first frame / raw: %.2f\n", ratio("BM_OpenCardToFirstFrame", "BM_RawOpenSectors"));
  std::printf("list / raw: %.2fx (goal: at most 1.5x)\n", ratio("BM_LoadFileList", "BM_RawListSectors"));
  benchmark::Shutdown();
  return 0;
}
