/*
 * Renders a time as text and draws it into the planes of a YUV picture. The text becomes a mask,
 * StampPositions picks the places by width, and a temporary overlay controller blends the mask in
 * at each of them. The AVFrame variants first obtain writable planes and then share the same
 * drawing code.
 */
#include "engine/video/DateStamp.h"

#include <ctime>
#include <optional>

extern "C" {
#include <libavutil/frame.h>
}

#include "engine/ffmpeg/FramePlanes.h"
#include "engine/video/COverlayFont.h"
#include "engine/video/TitleOverlay.h"
#include "platform/Trace.h"

namespace {

constexpr uint16_t kPlanarBitCount = 16;
constexpr uint32_t kStampFontStyle = 0;

}  // namespace

// The video format gives 20 characters, well within the buffer. A time that cannot be converted or
// a result that does not fit gives an empty string, which renders to an empty mask and so draws no
// stamp.
std::string FormatStampTime(uint64_t seconds, const char* format) {
  const auto t = static_cast<time_t>(seconds);
  tm local{};
  if (!localtime_r(&t, &local)) return {};
  char text[64];
  const size_t n = std::strftime(text, sizeof text, format, &local);
  return std::string(text, n);
}

// The caller must provide room for two entries. A width of 720 gives 720 - 300 = 420, 1440 gives
// 1140 and then 420, and any other width, such as 704, gives none and leaves the array untouched.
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

TextMask RenderStampMask(std::string_view text) { return RenderTextMask(text, OverlayFontForStyle(kStampFontStyle)); }

int BurnDateStamps(const PlanarImage& image, std::string_view text) { return BurnDateStamps(image, RenderStampMask(text)); }

int BurnDateStamps(const PlanarImage& image, const TextMask& mask) {
  int xs[2];
  const int count = mask.width > 0 ? StampPositions(image.width, xs) : 0;
  int drawn = 0;
  for (int k = 0; k < count; ++k) {
    COverlayController* stamp = nullptr;
    if (!TitleOverlay_Create(&stamp)) continue;  // no memory: this stamp is skipped
    TitleOverlay_SetLayout(stamp, image);
    TitleOverlay_Init(stamp, image.width, image.height, kPlanarBitCount, kOverlayYUV422);
    // The text is left empty because the glyphs come from the ready mask set next. In a picture
    // 240 rows high the stamp is placed at row 240 - 17 = 223.
    TitleOverlay_SetText(stamp, {}, kStampText, xs[k], image.height - kStampRowsAboveBottom, 1, kStampOutline, 0);
    stamp->SetMask(mask);
    drawn += static_cast<int>(stamp->ProcessPlanar(image.planes[0], image.planes[1], image.planes[2]));
    stamp->Reset();
    delete stamp;
  }
  return drawn;
}

namespace {

// The picture's planes, made writable first; none (after a trace) for a picture that cannot be.
std::optional<PlanarImage> WritablePlanes(AVFrame* picture) {
  if (!picture) return std::nullopt;
  // Copies the picture's buffers if they are shared, so other holders do not see the stamp. The
  // planes must be taken afterwards, because the copy changes their addresses.
  if (av_frame_make_writable(picture) < 0) {
    KRB_TRACE("BurnDateStamps: the picture cannot be made writable\n");
    return std::nullopt;
  }
  const auto image = PlanarImageOf(picture);
  if (!image) KRB_TRACE("BurnDateStamps: no stamp on a picture of pixel format %d\n", picture->format);
  return image;
}

}  // namespace

int BurnDateStamps(AVFrame* picture, std::string_view text) {
  const auto image = WritablePlanes(picture);
  return image ? BurnDateStamps(*image, text) : 0;
}

int BurnDateStamps(AVFrame* picture, const TextMask& mask) {
  const auto image = WritablePlanes(picture);
  return image ? BurnDateStamps(*image, mask) : 0;
}
