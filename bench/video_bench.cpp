// The picture path of one 1080p Motion-JPEG recording: every frame decoded, stamped where it is a field
// frame, scaled with area averaging into the surface and presented into an in-memory 1280 x 720 view,
// against bare libavcodec decoding and swscale scaling of the same frames to the same size in memory;
// prints the ratio.
//
// Build: cmake --build build --target video_bench
// Run:   build/bench/video_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "engine/ctrl/PZCtrl.h"
#include "engine/queue/Frame.h"
#include "engine/video/CVideoCtx.h"
#include "RatioReporter.h"
#include "fixtures/MjpegFrame.h"
#include "platform/ddraw/MemoryVideoView.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 30, kQuality = 90;
constexpr int kViewWidth = 1280, kViewHeight = 720;

// One second of the recording's frames, as the recorder's encoder settings give them.
const std::vector<std::vector<uint8_t>>& Frames() {
  static const std::vector<std::vector<uint8_t>> frames = [] {
    std::vector<std::vector<uint8_t>> f;
    for (int i = 0; i < kFrames; ++i) f.push_back(fixtures::MakeJpegFrame(kWidth, kHeight, i, kQuality));
    return f;
  }();
  return frames;
}

void BM_FramePath(benchmark::State& state) {
  PZCtrl ctrl;
  platform::MemoryVideoView view({0, 0, kViewWidth, kViewHeight}, {kWidth, kHeight});
  CVideoCtx ctx(&ctrl);
  if (!ctx.Init(&view)) {
    state.SkipWithError("no video context");
    return;
  }
  uint32_t number = 1;
  for (auto _ : state) {
    for (const auto& jpeg : Frames()) {
      _frame_t f;
      f.fdata = const_cast<uint8_t*>(jpeg.data());
      f.fsize = static_cast<uint32_t>(jpeg.size());
      f.ftype = ft_mjpeg;
      f.frameNumber = number++;
      if (ctx.ShowFrame(&f) != 0) state.SkipWithError("a frame was not shown");
    }
    benchmark::DoNotOptimize(view.Front().Acquire());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_LibavcodecAndSwscale(benchmark::State& state) {
  const AVCodec* codec = avcodec_find_decoder_by_name("mjpeg");
  AVCodecContext* dec = avcodec_alloc_context3(codec);
  avcodec_open2(dec, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  std::vector<uint8_t> out(static_cast<size_t>(kViewWidth) * kViewHeight * 4);
  SwsContext* sws = nullptr;
  for (auto _ : state) {
    for (const auto& jpeg : Frames()) {
      packet->data = const_cast<uint8_t*>(jpeg.data());
      packet->size = static_cast<int>(jpeg.size());
      if (avcodec_send_packet(dec, packet) < 0 || avcodec_receive_frame(dec, frame) < 0) {
        state.SkipWithError("decode failed");
        break;
      }
      if (!sws) {
        sws = sws_getContext(frame->width, frame->height, AV_PIX_FMT_YUV422P, kViewWidth, kViewHeight, AV_PIX_FMT_BGRA,
                             SWS_AREA, nullptr, nullptr, nullptr);
      }
      uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
      int stride[4] = {kViewWidth * 4, 0, 0, 0};
      sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
      av_frame_unref(frame);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  sws_freeContext(sws);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&dec);
}

BENCHMARK(BM_FramePath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibavcodecAndSwscale)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Frames();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double path = reporter.seconds["BM_FramePath"];
  const double bare = reporter.seconds["BM_LibavcodecAndSwscale"];
  if (path > 0 && bare > 0)
    std::printf("frame path / libavcodec + swscale: %.2fx (goal: at most 1.10x)\n", path / bare);
  benchmark::Shutdown();
  return 0;
}
