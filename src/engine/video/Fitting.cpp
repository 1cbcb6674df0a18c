/*
 * Computes the rectangles and sizes that place a decoded picture in a window or on a full screen,
 * in integer arithmetic and without stored state. One path sizes the scaler's output and the
 * picture rectangle; the other, ComputeBltRects, turns these into the blit. Its order matters: the
 * destination is fitted by frame code, then by camera mode, the source is chosen from the fitted
 * destination's size, and full screen corrects both at the end.
 */
#include "engine/video/Fitting.h"

#include <algorithm>

#include "engine/ctrl/PZCtrl.h"
#include "engine/video/FrameSize.h"

namespace {

constexpr int kSingleCameraWidthPadding = 3;  // a one-camera picture reaches 3 pixels past its 4:3 box
constexpr int kCode4RightShift = 5;           // 720 x 480 pictures in small windows sit 5 pixels right
constexpr int kFieldRows = 240;
constexpr int kPalFieldRows = 288;
constexpr int kLargestSmallWidth = 1280, kLargestSmallHeight = 720;
constexpr int kTwoCameraFullScreenRows = 380;  // (int)(480 x 0.8 - 4.0)

bool IsOneCamera(uint32_t mode) { return mode == kDisplayFirst || mode == kDisplaySecond; }

// A strip of the given size centred in r.
void HorizontalBand(RECT& r, int halfWidth) {
  // The width is taken before either edge moves. For edges 0 and 1000 with a half width of 315 the
  // band is 185 to 815; an odd width leaves it one pixel wider.
  const int w = r.Width();
  r.left = r.left + w / 2 - halfWidth;
  r.right = r.right - w / 2 + halfWidth;
}

void VerticalBand(RECT& r, int halfHeight) {
  const int h = r.Height();
  r.top = r.top + h / 2 - halfHeight;
  r.bottom = r.bottom - h / 2 + halfHeight;
}

// Narrows r by d on both sides, else shortens it by v at top and bottom, when either is positive.
void NarrowOrShorten(RECT& r, int d, int v) {
  // Only one direction changes, and width goes first. A margin that is zero or negative means the
  // rectangle is not too wide for the aspect, so the height is tried instead.
  if (d > 0) {
    r.left += d;
    r.right -= d;
  } else if (v > 0) {
    r.top += v;
    r.bottom -= v;
  }
}

// The 4:3, 16:9 ... rule of a code that keeps the window's aspect below a size and uses a band of fixed
// width above it.
void FitBySizeAndBand(RECT& r, int d, int v, int maxWidth, int maxHeight, int bandHalfWidth, int bandRows,
                      int bandHalfHeight, bool aspectBelow) {
  const int w = r.Width(), h = r.Height();
  // Three cases: a window within the limits keeps the aspect, a wider one gets the fixed band or
  // the side margins, and one that is only too high keeps its full width and is cut by the
  // vertical band alone.
  if (w <= maxWidth && h <= maxHeight) {
    if (aspectBelow) {
      NarrowOrShorten(r, d, v);
    } else {
      r.left += d;
      r.right -= d;
    }
  } else if (w > maxWidth) {
    // The band needs enough rows. For 640 x 480 pictures a 1000 x 600 window gives 630 x 480,
    // while 1000 x 300 is too low and takes margins of (1000 - 400) / 2 = 300, giving 400 x 300.
    if (h >= bandRows) {
      HorizontalBand(r, bandHalfWidth);
    } else {
      r.left += d;
      r.right -= d;
    }
  }
  if (h > bandRows) VerticalBand(r, bandHalfHeight);
}

}  // namespace

// On a 1920 x 1080 screen only a client area of exactly 1916 x 1076 matches; its position is not
// looked at.
bool IsFullScreen(const RECT& client, SIZE screen) {
  return client.Width() + kFullScreenBorder == screen.cx && client.Height() + kFullScreenBorder == screen.cy;
}

ScalerFit FitScalerOutput(RECT picture, int frameWidth, int frameHeight, bool fullScreen, SIZE screen, uint8_t ratio,
                          SIZE surface) {
  ScalerFit fit;
  const int w = picture.Width(), h = picture.Height();
  const auto is = [&](int fw, int fh) { return frameWidth == fw && frameHeight == fh; };
  if (is(640, 480)) {
    // Here the margin is applied whatever its sign, so a rectangle narrower than 4:3 is widened:
    // 400 x 400 gives 400 - 4 * 133 = -132, a margin of -66 and a width of 532.
    const int d = (w - 4 * (h / 3)) / 2;
    picture.left += d;
    picture.right -= d;
  } else {
    int d = 0, v = 0;
    bool rule = true;
    // Both margins come from the unchanged rectangle. For 16:9 in 800 x 600, d is (800 - 1056) / 2
    // = -128, so v = (600 - 450) / 2 = 75 applies and leaves 800 x 450.
    if (is(1280, 720) || is(1920, 1080)) {
      d = (w - 16 * (h / 9)) / 2;
      v = (h - 9 * (w / 16)) / 2;
    } else if (is(720, 480) || is(720, 240)) {
      d = (w - 3 * (h / 2)) / 2;
      v = (h - 2 * (w / 3)) / 2;
    } else if (is(720, 576) || is(720, 288)) {
      d = (w - 5 * (h / 4)) / 2;
      v = (h - 4 * (w / 5)) / 2;
    } else {
      // Sizes without a rule keep the whole picture rectangle.
      rule = false;
    }
    if (rule) {
      if (d >= 1) {
        picture.left += d;
        picture.right -= d;
      } else if (v > 0) {
        picture.top += v;
        picture.bottom -= v;
      }
    }
  }
  // At this point the output is at most the frame's size, even when the picture rectangle is
  // larger.
  fit.outWidth = std::min(picture.Width(), frameWidth);
  fit.outHeight = std::min(picture.Height(), frameHeight);
  if (fullScreen) {
    // Field frames keep all their few rows on a full screen, whatever the aspect fit above made of
    // them.
    if (is(720, 240) || is(720, 288)) {
      fit.outWidth = 720;
      fit.outHeight = frameHeight;
    }
    // A screen smaller than the frame in either direction replaces the fit. A non-zero ratio fills
    // the screen; otherwise a 1920 x 1080 frame on a 1280 x 1024 screen becomes 1276 x (80 * 9 -
    // 4) = 1276 x 716.
    if (screen.cx < frameWidth || screen.cy < frameHeight) {
      if (ratio) {
        fit.outWidth = screen.cx;
        fit.outHeight = screen.cy;
      } else if (is(1280, 720) || is(1920, 1080)) {
        fit.outWidth = screen.cx - kFullScreenBorder;
        fit.outHeight = (screen.cx / 16) * 9 - kFullScreenBorder;
        picture = {0, 0, fit.outWidth, fit.outHeight};
      } else if (is(1280, 480)) {
        fit.outWidth = screen.cx - kFullScreenBorder;
        fit.outHeight = kTwoCameraFullScreenRows;
        picture = {0, 0, fit.outWidth, fit.outHeight};
      }
    }
  }
  // The scaler writes straight into the surface: never more than it holds.
  fit.outWidth = std::max(0, std::min(fit.outWidth, static_cast<int>(surface.cx)));
  fit.outHeight = std::max(0, std::min(fit.outHeight, static_cast<int>(surface.cy)));
  // Only the output size is limited by the surface; the picture rectangle is returned as fitted.
  fit.picture = picture;
  return fit;
}

RECT FullScreenPicture(int frameWidth, int frameHeight, SIZE screen, uint8_t ratio) {
  // Only the width is compared. On a screen 1024 wide, a 1280 x 720 frame gets 1020 x 572 and a
  // 1280 x 480 frame 1020 x 380.
  if (ratio == 0 && screen.cx < frameWidth) {
    const int bottom = (frameWidth == 1280 && frameHeight == 480) ? kTwoCameraFullScreenRows
                                                                   : (screen.cx / 16) * 9 - kFullScreenBorder;
    return {0, 0, screen.cx - kFullScreenBorder, bottom};
  }
  return {0, 0, frameWidth, frameHeight};
}

SIZE PictureBox(int frameWidth, int frameHeight) {
  if (frameWidth == 1280 && frameHeight == 720) return {1280, 720};
  // Cross-multiplying compares the aspects without division, in 64 bits so the products cannot
  // overflow. 640 x 480 is taller than 16:9 and gives 853 x 480; 1440 x 240 is wider and gives
  // 1440 x 810.
  if (static_cast<int64_t>(frameHeight) * 1280 > static_cast<int64_t>(frameWidth) * 720)
    return {static_cast<int32_t>(static_cast<int64_t>(frameHeight) * 1280 / 720), frameHeight};
  return {frameWidth, static_cast<int32_t>(static_cast<int64_t>(frameWidth) * 720 / 1280)};
}

RECT FitDestinationByCode(RECT d, uint8_t code) {
  // Taken before any fitting, because the cases below compute margins and test limits against the
  // window's own size.
  const int w = d.Width(), h = d.Height();
  switch (code) {
    case kFrame640x480:
      FitBySizeAndBand(d, (w - 4 * (h / 3)) / 2, 0, 640, 480, 315, 480, 240, false);
      break;
    case kFrame1280x720:
    case kFrame1920x1080:
      NarrowOrShorten(d, (w - 16 * (h / 9)) / 2, (h - 9 * (w / 16)) / 2);
      break;
    case kFrame720x480:
    case kFrame720x240:
      FitBySizeAndBand(d, (w - 3 * (h / 2)) / 2, (h - 2 * (w / 3)) / 2, 720, 480, 360, 480, 240, true);
      // Both edges move together, so the fitted width stays the same.
      if (w <= 720 && h <= 480) {
        d.left += kCode4RightShift;
        d.right += kCode4RightShift;
      }
      break;
    case kFrame720x576:
    case kFrame720x288:
      FitBySizeAndBand(d, (w - 5 * (h / 4)) / 2, (h - 4 * (w / 5)) / 2, 720, 576, 315, 576, 240, true);
      break;
    case kFrame640x390:
      FitBySizeAndBand(d, (w - 16 * (h / 9)) / 2, 0, 640, 390, 320, 390, 195, false);
      break;
    case kFrame640x360:
      FitBySizeAndBand(d, (w - 16 * (h / 9)) / 2, 0, 640, 360, 320, 360, 180, false);
      break;
    // The two-camera codes and kFrameOther fill the window; for a single camera the mode step
    // narrows it afterwards.
    default:
      break;
  }
  return d;
}

RECT FitDestinationByMode(RECT d, uint32_t mode) {
  if (!IsOneCamera(mode)) return d;
  const int w = d.Width(), h = d.Height();
  // For 1000 x 600 the margin is (1000 - 800) / 2 = 100, and with the padding the box runs from 97
  // to 903, 806 wide.
  const int margin = (w - 4 * (h / 3)) / 2;
  d.left = d.left + margin - kSingleCameraWidthPadding;
  d.right = d.right - margin + kSingleCameraWidthPadding;
  return d;
}

RECT SourceRect(RECT s, const RECT& d, uint8_t code, uint32_t mode) {
  // The size tested is that of the fitted destination, not of the window.
  if (d.Width() <= kLargestSmallWidth && d.Height() <= kLargestSmallHeight) {
    if (mode == kDisplayFirst) {
      // The right edge must be set before the left one is cleared, as it needs the old width. A
      // picture 1280 wide gives columns 0 to 639 here, and 641 to 1280 for the second camera,
      // which keeps both clear of the seam.
      s.right = (s.right - s.left) / 2 - 1;
      s.left = 0;
      s.bottom = (code == kFrame1440x240 || code == kFrame1920x1080) ? kFieldRows : s.bottom - s.top;
    } else if (mode == kDisplaySecond) {
      // The right edge becomes the width first, because the left edge is derived from it.
      s.right = s.right - s.left;
      s.left = s.right / 2 + 1;
      s.bottom = code == kFrame1440x240 ? kFieldRows : s.bottom - s.top;
    } else {
      // Without a camera choice the source has the destination's own size, so the blit does not
      // stretch it; the field codes differ in reading a fixed number of rows.
      const int rows = (code == kFrame1440x240 || code == kFrame720x240) ? kFieldRows
                       : code == kFrame720x288                            ? kPalFieldRows
                                                                          : d.Height();
      s = {0, 0, d.Width(), rows};
    }
    s.top = 0;
    return s;
  }
  // In large windows the halves meet exactly: for 1280 columns the first ends at 640 and the
  // second starts there.
  if (mode == kDisplayFirst) {
    s.right = (s.right - s.left) / 2;
    s.left = 0;
  } else if (mode == kDisplaySecond) {
    s.right = s.right - s.left;
    s.left = s.right / 2;
  } else {
    // The scaler wrote the picture at the surface's origin, wherever the window stands.
    s.right = s.right - s.left;
    s.left = 0;
  }
  s.bottom = s.bottom - s.top;
  s.top = 0;
  return s;
}

void FitFullScreen(RECT* d, RECT* s, SIZE screen, uint8_t code, uint32_t mode, uint8_t ratio) {
  const int W = screen.cx, H = screen.cy;
  // One side too large sets both: a source of 1920 x 1080 on a 1280 x 1024 screen ends at 1280 and
  // 1024.
  if (s->right > W || s->bottom > H) {
    s->right = W;
    s->bottom = H;
  }
  // A non-zero ratio setting skips the aspect margins, so the destination stays as it came in.
  if (ratio != 0) return;
  switch (code) {
    case kFrame640x480:
      NarrowOrShorten(*d, (W - 4 * (H / 3)) / 2, (H - 3 * (W / 4)) / 2);
      break;
    case kFrame1280x720:
    case kFrame640x360:
    case kFrame1920x1080:
      NarrowOrShorten(*d, (W - 16 * (H / 9)) / 2, (H - 9 * (W / 16)) / 2);
      break;
    case kFrame1280x480:
    case kFrame1440x240:
      // One camera starts again from the whole screen, which drops the margin the mode step has
      // already applied; otherwise the picture would be narrowed twice.
      if (IsOneCamera(mode)) {
        *d = {0, 0, W, H};
        const int dd = (W - 4 * (H / 3)) / 2, v = (H - 3 * (W / 4)) / 2;
        if (dd > 0) {
          d->left = dd;
          d->right = W - dd;
        }
        if (v > 0) {
          d->top = v;
          d->bottom = H - v;
        }
      } else if (W == 1024 && H == 768) {
        *d = {0, 192, 1024, 576};
      } else {
        // Two 4:3 cameras side by side make 8:3. On 1920 x 1080, d is (1920 - 2880) / 2 = -480, so
        // v = (1080 - 720) / 2 = 180 rows go at top and bottom.
        NarrowOrShorten(*d, (W - 8 * (H / 3)) / 2, (H - 3 * (W / 8)) / 2);
      }
      break;
    default:
      break;
  }
}

BltRects ComputeBltRects(const RECT& client, const RECT& picture, SIZE screen, uint8_t code, uint32_t mode,
                         uint8_t ratio, uint8_t rotate) {
  BltRects r;
  r.dest = client;
  const bool fullScreen = IsFullScreen(client, screen);
  // The code step works from the window and FitFullScreen from the screen, so just one of them
  // adds the code's margins.
  if (!fullScreen) r.dest = FitDestinationByCode(r.dest, code);
  r.dest = FitDestinationByMode(r.dest, mode);
  r.source = SourceRect(picture, r.dest, code, mode);
  if (fullScreen) FitFullScreen(&r.dest, &r.source, screen, code, mode, ratio);
  r.mirror = rotate == 1;
  return r;
}
