// The screen capture of a snapshot: the part of the video surface that shows the frame, as presented
// (without the texts the frame-drawing hook adds afterwards), saved as a JPEG file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ddraw/Geometry.h"
#include "platform/ddraw/Surface.h"

// Quality of the capture's JPEG: that of the original platform's image encoder by default.
constexpr int kCaptureJpegQuality = 75;

// The surface rectangle copied for a frame of width x height in the display mode, with the picture box
// the video output gave it: half the width in modes 1 and 2 (left or right camera), twice the height of
// a 1440-wide field frame in mode 0. Offsets that come out negative wrap as unsigned halves do and so
// fall outside the surface; the result is clipped to the surface and may be empty.
platform::RECT ScreenCaptureRect(uint32_t displayMode, int width, int height, uint32_t boxWidth, uint32_t boxHeight,
                                 int surfaceWidth, int surfaceHeight);

// The rectangle of dc as a baseline JPEG file. False, with nothing left at path, when the rectangle is
// empty or the file cannot be written.
bool SaveScreenCapture(const platform::SurfaceDC& dc, const platform::RECT& rect, const std::string& path);
