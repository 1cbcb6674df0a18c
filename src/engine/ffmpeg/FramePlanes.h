// What the engine may draw into or point into in a decoded FFmpeg picture: 8-bit planar YUV of any
// subsampling, or grey. Other layouts (packed, RGB, more than 8 bits) are refused.
#pragma once

#include <optional>

#include "engine/video/PlanarImage.h"

struct AVFrame;

// The picture's planes with its own line sizes; empty for a layout the engine does not draw into.
std::optional<PlanarImage> PlanarImageOf(const AVFrame* frame);

// The same image moved down by top rows and right by left columns (chroma by the subsampled counts);
// nothing is copied. Empty when the offsets lie outside the picture.
std::optional<PlanarImage> CropPlanarImage(const PlanarImage& image, int top, int left);
