// The picture path on arbitrary bytes: the first byte chooses the display mode, the turn by 180 degrees
// and the view's size, the rest is handed to the video context as one Motion-JPEG frame (decode, date
// stamp of field frames, scale into the surface, present into an in-memory view, repaint). A second
// pass decodes the same bytes through FFCodec, stamps the 4:2:2 picture and crops it.
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include "engine/ctrl/PZCtrl.h"
#include "engine/ffmpeg/FFCodec.h"
#include "engine/queue/Frame.h"
#include "engine/video/CVideoCtx.h"
#include "engine/video/DateStamp.h"
#include "platform/ddraw/MemoryVideoView.h"

namespace {

// The screen and the views are small: presenting copies every pixel of the view, twice an input
// (the frame and the repaint), and at full-HD sizes those copies took nearly all of the run.
// The fitting rules meet the same cases: views smaller and larger than the frames, one just short of
// the screen, and frames larger than the screen.
constexpr platform::SIZE kScreen{640, 360};
constexpr platform::RECT kViews[4] = {{0, 0, 240, 160}, {0, 0, 106, 66}, {0, 0, 636, 356}, {0, 0, 426, 160}};

struct Setup {
  PZCtrl ctrl;
  platform::MemoryVideoView view{kViews[0], kScreen};
  CVideoCtx ctx{&ctrl};
  Setup() {
    av_log_set_level(AV_LOG_QUIET);
    ctx.Init(&view);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup s;
  if (size < 1) return 0;
  const uint8_t control = data[0];
  s.ctrl.m_nDisplayMode = control % 3;
  s.ctrl.m_bRotate180 = (control >> 2) & 1;
  s.ctrl.m_bRatio = (control >> 3) & 1;
  s.view.SetClientRect(kViews[(control >> 4) & 3]);

  std::vector<uint8_t> frame(data + 1, data + size);
  _frame_t f;
  f.fdata = frame.data();
  f.fsize = static_cast<uint32_t>(frame.size());
  f.ftype = ft_mjpeg;
  f.frameNumber = 1 + (control >> 6);
  f.gpsStatus = control & 3;
  s.ctx.ShowFrame(&f);
  s.ctx.Repaint();

  FFCodec codec;
  if (AVCodecContext* dec = codec.InitDecoder(ft_mjpeg)) {
    dec->width = dec->height = 0;
    if (codec.OpenDecoder() == 0) {
      AVPacket* packet = codec.GetPacket();
      packet->data = frame.data();
      packet->size = static_cast<int>(frame.size());
      if (AVFrame* picture = codec.DecodeVideo(packet)) {
        BurnDateStamps(picture, "2024/03/09  17:45:28");
        codec.CropPicture(picture, 0, picture->width / 2);
      }
    }
  }
  return 0;
}
