// The rules that fit a decoded picture into its view: how large the scaler's output is, which part of
// the surface is shown, and where in the window it goes, by the frame-size code, the display mode, full
// screen, the ratio setting and the turn by 180 degrees. Pure functions; every division truncates
// toward zero, and w and h are the width and height of the rectangle being fitted, before it changes.
#pragma once

#include <cstdint>

#include "platform/ddraw/Geometry.h"

using platform::RECT;
using platform::SIZE;

constexpr int kFullScreenBorder = 4;  // a full-screen view's client area is the screen less its frame

// A client area whose width and height are the screen's less the frame counts as full screen.
bool IsFullScreen(const RECT& client, SIZE screen);

// The scaler set-up: the picture rectangle fitted to the frame's aspect and the output size (never larger
// than the frame, nor than the surface the scaler writes into).
struct ScalerFit {
  RECT picture;
  int outWidth = 0;
  int outHeight = 0;
};
ScalerFit FitScalerOutput(RECT picture, int frameWidth, int frameHeight, bool fullScreen, SIZE screen, uint8_t ratio,
                          SIZE surface);

// The picture rectangle of a full-screen frame between scaler set-ups.
RECT FullScreenPicture(int frameWidth, int frameHeight, SIZE screen, uint8_t ratio);

// The 16:9 box enclosing a frame, the size of the surface made while the presentation is set up again.
SIZE PictureBox(int frameWidth, int frameHeight);

// The blit: destination in screen coordinates, source in the surface, and whether it is turned.
struct BltRects {
  RECT dest;
  RECT source;
  bool mirror = false;
};

// Steps of the blit's fitting, in order.
RECT FitDestinationByCode(RECT d, uint8_t code);
RECT FitDestinationByMode(RECT d, uint32_t mode);
RECT SourceRect(RECT s, const RECT& d, uint8_t code, uint32_t mode);
void FitFullScreen(RECT* d, RECT* s, SIZE screen, uint8_t code, uint32_t mode, uint8_t ratio);

// All of them: client is the view's client area in screen coordinates, picture the video context's
// picture rectangle.
BltRects ComputeBltRects(const RECT& client, const RECT& picture, SIZE screen, uint8_t code, uint32_t mode,
                         uint8_t ratio, uint8_t rotate);
