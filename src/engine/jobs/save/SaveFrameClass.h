// How the save job writes the frames of an output file: chosen once, from the size of the file's first
// recording and the caller's option word, and kept for every recording of that file.
#pragma once

#include <cstdint>

#include "storage/avi/MediaFrame.h"

enum class SaveFrameClass {
  FieldFrame,  // half-height field frames: decoded, stamped, doubled in height, encoded again
  CameraCut,   // one camera of a 1280 x 480 two-camera frame: decoded, cut, encoded again
  Copy,        // the recorded JPEG data unchanged
};

// The option word's camera choice (option & 3): 1 the left camera, 2 the right one, 3 (or 0) both.
constexpr uint32_t kSaveCameraMask = 3;
constexpr uint32_t kSaveLeftCamera = 1;
constexpr uint32_t kSaveRightCamera = 2;
constexpr uint32_t kSaveWholeFrame = 3;

constexpr uint32_t kTwoCameraWidth = 1280;
constexpr uint32_t kTwoCameraHeight = 480;

SaveFrameClass FrameClassOf(uint32_t width, uint32_t height, uint32_t option);

// The video description of the output file: Motion-JPEG at the size the class writes.
VideoFormat WrittenVideoFormat(SaveFrameClass frameClass, uint32_t width, uint32_t height);
