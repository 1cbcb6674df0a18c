// The picture path of Motion-JPEG recordings: every frame decoded, stamped where it is a field frame,
// scaled with area averaging into the surface and presented into an in-memory 1280 x 720 view, against
// bare libavcodec decoding and swscale scaling of the same frames to the same size in memory; prints
// the ratio for 1080p frames and, last, for the recorder's field frames (1440 x 288, two camera
// pictures side by side), the only frames that carry the date stamp: decode, stamp, scale and present
// is what the goal times. A third side runs the field frames' path without presenting them, so that
// each run shows how much of the distance to the peer is the presentation into the view.
//
// Build: cmake --build build --target video_bench
// Run:   build/bench/video_bench   (some 40 s)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "engine/ctrl/PZCtrl.h"
#include "engine/queue/Frame.h"
#include "engine/video/CVideoCtx.h"
#include "InterleavedRepetitions.h"
#include "RatioReporter.h"
#include "fixtures/MjpegFrame.h"
#include "platform/ddraw/MemoryVideoView.h"

namespace {

constexpr int kFrames = 30, kQuality = 90;
constexpr int kViewWidth = 1280, kViewHeight = 720;
constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
constexpr double kGoal = 1.10;

using Size = std::pair<int, int>;
constexpr Size kFullHd{1920, 1080}, kField{1440, 288};

// One second of a recording's frames of the size, as the recorder's encoder settings give them.
const std::vector<std::vector<uint8_t>>& Frames(Size size) {
  static std::map<Size, std::vector<std::vector<uint8_t>>> frames;
  auto& f = frames[size];
  if (f.empty())
    for (int i = 0; i < kFrames; ++i) f.push_back(fixtures::MakeJpegFrame(size.first, size.second, i, kQuality));
  return f;
}

// The size the frame path scales the frames to in the view, the peer's target.
struct Output {
  int width = 0, height = 0;
};
std::map<Size, Output> g_outputs;

bool ShowFrames(CVideoCtx& ctx, Size size, uint32_t* number) {
  for (const auto& jpeg : Frames(size)) {
    _frame_t f;
    f.fdata = const_cast<uint8_t*>(jpeg.data());
    f.fsize = static_cast<uint32_t>(jpeg.size());
    f.ftype = ft_mjpeg;
    f.frameNumber = (*number)++;
    f.time = 1773478800 + f.frameNumber / kFrames;
    if (ctx.ShowFrame(&f) != 0) return false;
  }
  return true;
}

// The frame path as the player runs it: a controller, a video context and its view.
struct FramePath {
  PZCtrl ctrl;
  platform::MemoryVideoView view{{0, 0, kViewWidth, kViewHeight}, {kScreenWidth, kScreenHeight}};
  CVideoCtx ctx{&ctrl};
  uint32_t number = 1;
};

// The size the frame path scales the frames of a size to, measured once before any side runs: the
// sides' repetitions are interleaved, so the peer may come first.
void MeasureOutput(Size size) {
  FramePath path;
  if (!path.ctx.Init(&path.view) || !ShowFrames(path.ctx, size, &path.number)) return;
  g_outputs[size] = {static_cast<int>(path.ctrl.m_nOutWidth), static_cast<int>(path.ctrl.m_nOutHeight)};
}

// present: whether each picture is presented into the view, as the player does; without, the path
// stops at the surface (decode, stamp, scale and the drawing hook), which shows what presenting costs.
void RunFramePath(benchmark::State& state, bool present) {
  const Size size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  FramePath path;
  path.ctrl.m_bShowVideo = present ? 1 : 0;
  if (!path.ctx.Init(&path.view)) {
    state.SkipWithError("no video context");
    return;
  }
  // The first frames make the surface and the view's buffers: set-up, not the path of a frame.
  if (!ShowFrames(path.ctx, size, &path.number)) {
    state.SkipWithError("a frame was not shown");
    return;
  }
  for (auto _ : state) {
    if (!ShowFrames(path.ctx, size, &path.number)) state.SkipWithError("a frame was not shown");
    benchmark::DoNotOptimize(path.view.Front().Acquire());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_FramePath(benchmark::State& state) { RunFramePath(state, true); }
void BM_FramePathUnpresented(benchmark::State& state) { RunFramePath(state, false); }

void BM_LibavcodecAndSwscale(benchmark::State& state) {
  const Size size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  const Output out = g_outputs[size];
  if (out.width <= 0 || out.height <= 0) {
    state.SkipWithError("run with the frame path: it gives the size to scale to");
    return;
  }
  const AVCodec* codec = avcodec_find_decoder_by_name("mjpeg");
  AVCodecContext* dec = avcodec_alloc_context3(codec);
  avcodec_open2(dec, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  std::vector<uint8_t> picture(static_cast<size_t>(out.width) * out.height * 4);
  SwsContext* sws = nullptr;
  auto pass = [&] {
    for (const auto& jpeg : Frames(size)) {
      packet->data = const_cast<uint8_t*>(jpeg.data());
      packet->size = static_cast<int>(jpeg.size());
      if (avcodec_send_packet(dec, packet) < 0 || avcodec_receive_frame(dec, frame) < 0) return false;
      if (!sws) {
        sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), out.width,
                             out.height, AV_PIX_FMT_BGRA, SWS_AREA, nullptr, nullptr, nullptr);
      }
      uint8_t* dst[4] = {picture.data(), nullptr, nullptr, nullptr};
      int stride[4] = {out.width * 4, 0, 0, 0};
      sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
      av_frame_unref(frame);
    }
    benchmark::DoNotOptimize(picture.data());
    return true;
  };
  // one pass before the timed ones, as the frame path gets: the scaler is made in it
  if (!pass()) state.SkipWithError("decode failed");
  for (auto _ : state)
    if (!pass()) state.SkipWithError("decode failed");
  state.SetItemsProcessed(state.iterations() * kFrames);
  sws_freeContext(sws);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&dec);
}

// One pass is 30 frames, some 50 ms: a disturbed stretch of a shared machine would move a single
// measurement by a third. Every side runs the same repetitions of the same minimum time, interleaved in
// a random order (unless the command line says otherwise) so that a slow stretch falls on both sides
// alike, and the ratios take their medians.
constexpr int kRepetitions = 9;
constexpr double kSecondsPerRepetition = 0.5;

void Steady(benchmark::internal::Benchmark* b) { RepeatSide(b, kRepetitions, kSecondsPerRepetition); }

BENCHMARK(BM_FramePath)->Apply(Steady)->Args({kFullHd.first, kFullHd.second});
BENCHMARK(BM_LibavcodecAndSwscale)->Apply(Steady)->Args({kFullHd.first, kFullHd.second});
BENCHMARK(BM_FramePath)->Apply(Steady)->Args({kField.first, kField.second});
BENCHMARK(BM_FramePathUnpresented)->Apply(Steady)->Args({kField.first, kField.second});
BENCHMARK(BM_LibavcodecAndSwscale)->Apply(Steady)->Args({kField.first, kField.second});

}  // namespace

int main(int argc, char** argv) {
  InitializeInterleaved(argc, argv);
  for (const Size& size : {kFullHd, kField}) MeasureOutput(size);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* side, Size size) {
    const std::string args = "/" + std::to_string(size.first) + "/" + std::to_string(size.second);
    const double path = reporter.seconds[side + args];
    const double bare = reporter.seconds["BM_LibavcodecAndSwscale" + args];
    return path > 0 && bare > 0 ? path / bare : 0.0;
  };
  std::printf("1080p frames, frame path / libavcodec + swscale: %.2fx\n", ratio("BM_FramePath", kFullHd));
  const Output field = g_outputs[kField];
  std::printf("field frames, the frame path up to the surface (not presented) / libavcodec + swscale: %.2fx\n",
              ratio("BM_FramePathUnpresented", kField));
  std::printf("field frames (%dx%d, stamped, scaled to %dx%d), frame path / libavcodec + swscale: %.2fx (goal: at most %.2fx)\n",
              kField.first, kField.second, field.width, field.height, ratio("BM_FramePath", kField), kGoal);
  benchmark::Shutdown();
  return 0;
}
