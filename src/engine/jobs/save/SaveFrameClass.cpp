/*
 * Decides how a file's frames are written and which size results; field frames are tested first,
 * so the camera option has no effect on them.
 */
#include "engine/jobs/save/SaveFrameClass.h"

#include "engine/video/FrameSize.h"

SaveFrameClass FrameClassOf(uint32_t width, uint32_t height, uint32_t option) {
  if (IsFieldFrame(static_cast<int>(width), static_cast<int>(height))) return SaveFrameClass::FieldFrame;
  const uint32_t camera = option & kSaveCameraMask;
  if (width == kTwoCameraWidth && height == kTwoCameraHeight && (camera == kSaveLeftCamera || camera == kSaveRightCamera))
    return SaveFrameClass::CameraCut;
  return SaveFrameClass::Copy;
}

VideoFormat WrittenVideoFormat(SaveFrameClass frameClass, uint32_t width, uint32_t height) {
  switch (frameClass) {
    case SaveFrameClass::FieldFrame:
      return {kVideoMjpeg, width, 2 * height, 0};
    case SaveFrameClass::CameraCut:
      // A 1280 x 480 frame gives 640 x 480 for the left and the right camera alike.
      return {kVideoMjpeg, width / 2, height, 0};
    case SaveFrameClass::Copy:
      break;
  }
  return {kVideoMjpeg, width, height, 0};
}
