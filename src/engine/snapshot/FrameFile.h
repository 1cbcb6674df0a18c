// The frame file of a snapshot: the recorded JPEG frame itself in display mode 0, or a new JPEG made
// from the decoded frame: a half-height field frame doubled in height with the date stamped in, or
// one camera of a side-by-side frame cut out in display modes 1 and 2. With a GPS fix it carries the
// fix's EXIF tags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct _frame_t;

enum class FrameFileOutcome {
  kNotHanded,   // the new JPEG could not be made: no writer ran
  kWriteFailed, // the writer failed
  kWritten,
};

// Buffers of the new JPEGs, as large as the original platform's.
constexpr int kFieldJpegBufferWide240 = 2073600;  // 1440 x 240 frames
constexpr int kFieldJpegBufferOther = 2488320;
constexpr int kFieldJpegBufferReserve = 8;        // bytes the encoder may not use
constexpr int kOneCameraBufferLines = 1440;       // times the camera's width

// Whether the frame's GPS values are a fix of its recording: a frame that reports one, or a frame
// between fixes, which carries the last one.
bool FrameHasFix(const _frame_t& frame);

// The new JPEG for a frame of width x height in the display mode (empty when it cannot be made, with
// the trace line of the step that failed). stampTime is drawn into field frames.
std::vector<uint8_t> ReencodeSnapshotFrame(const _frame_t& frame, uint32_t displayMode, int width, int height,
                                           const std::string& stampTime);

// Writes the frame file of the frame under name.
FrameFileOutcome WriteSnapshotFrameFile(const _frame_t& frame, uint32_t displayMode, int width, int height,
                                        const std::string& name);
