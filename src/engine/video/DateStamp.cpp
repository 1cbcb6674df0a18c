#include "engine/video/DateStamp.h"

#include <ctime>

extern "C" {
#include <libavutil/frame.h>
}

#include "engine/ffmpeg/FramePlanes.h"
#include "engine/video/TitleOverlay.h"
#include "platform/Trace.h"

namespace {

constexpr uint16_t kPlanarBitCount = 16;
constexpr uint32_t kStampFontStyle = 0;

}  // namespace

std::string FormatStampTime(uint64_t seconds, const char* format) {
  const auto t = static_cast<time_t>(seconds);
  tm local{};
  if (!localtime_r(&t, &local)) return {};
  char text[64];
  const size_t n = std::strftime(text, sizeof text, format, &local);
  return std::string(text, n);
}

int StampPositions(int width, int* xs) {
  if (width == 1440) {
    xs[0] = kStampRightCameraX;
    xs[1] = kStampLeftCameraX;
    return 2;
  }
  if (width == 720) {
    xs[0] = width - kStampOffsetFromRight;
    return 1;
  }
  return 0;
}

int BurnDateStamps(const PlanarImage& image, std::string_view text) {
  int xs[2];
  const int count = StampPositions(image.width, xs);
  int drawn = 0;
  for (int k = 0; k < count; ++k) {
    COverlayController* stamp = nullptr;
    if (!TitleOverlay_Create(&stamp)) continue;  // no memory: this stamp is skipped
    TitleOverlay_SetLayout(stamp, image);
    TitleOverlay_Init(stamp, image.width, image.height, kPlanarBitCount, kOverlayYUV422);
    TitleOverlay_SetText(stamp, text, kStampText, xs[k], image.height - kStampRowsAboveBottom, 1, kStampOutline, 0);
    drawn += static_cast<int>(TitleOverlay_Blend(stamp, image.planes[0], image.planes[1], image.planes[2], kStampFontStyle));
  }
  return drawn;
}

int BurnDateStamps(AVFrame* picture, std::string_view text) {
  if (!picture) return 0;
  if (av_frame_make_writable(picture) < 0) {
    KRB_TRACE("BurnDateStamps: the picture cannot be made writable\n");
    return 0;
  }
  const auto image = PlanarImageOf(picture);
  if (!image) {
    KRB_TRACE("BurnDateStamps: no stamp on a picture of pixel format %d\n", picture->format);
    return 0;
  }
  return BurnDateStamps(*image, text);
}
