// The date and time burnt into half-height field frames, on the screen, in snapshots and in saved
// copies alike: white text with a black outline in the overlay's font style 0, 17 rows above the bottom;
// one stamp on a 720-wide frame, one per camera picture on a 1440-wide one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/video/PlanarImage.h"
#include "engine/video/TextMask.h"

struct AVFrame;

// The formats of the stamp's text: the video output's and the save job's, and the snapshot's.
constexpr const char* kStampTimeFormat = "%Y/%m/%d  %H:%M:%S";
constexpr const char* kSnapshotStampTimeFormat = "%Y/%m/%d %H:%M:%S";

constexpr int kStampRowsAboveBottom = 17;
constexpr int kStampOffsetFromRight = 300;      // of a 720-wide frame
constexpr int kStampLeftCameraX = 420;          // of a 1440-wide frame
constexpr int kStampRightCameraX = 1140;
constexpr uint8_t kStampText[3] = {255, 128, 128};   // Y, U, V: white
constexpr uint8_t kStampOutline[3] = {0, 128, 128};  // black

// seconds since 1970 (UTC) as local time in the strftime format.
std::string FormatStampTime(uint64_t seconds, const char* format);

// The stamps' x positions for a frame width (none for widths that get no stamp).
int StampPositions(int width, int* xs);

// The text rendered in the stamp's font, once for any number of stamps: a saved copy's stamp changes
// once a second, its frames many times more often. Empty (nothing is drawn) when it cannot be rendered.
TextMask RenderStampMask(std::string_view text);

// Draws the text at the stamp positions into the planes; the number of stamps drawn.
int BurnDateStamps(const PlanarImage& image, std::string_view text);
int BurnDateStamps(const PlanarImage& image, const TextMask& mask);
// The same into a decoded picture, made writable first. A layout other than 8-bit planar YUV or grey is
// refused with a trace (0).
int BurnDateStamps(AVFrame* picture, std::string_view text);
int BurnDateStamps(AVFrame* picture, const TextMask& mask);
