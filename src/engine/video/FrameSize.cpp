/*
 * Classifies decoded frames by their exact width and height. A table lookup gives the code that
 * selects a fitting rule, and two tests recognise half-height field frames, the wide test building
 * on the general one.
 */
#include "engine/video/FrameSize.h"

uint8_t FrameSizeCode(int width, int height) {
  struct Entry {
    int width, height;
    uint8_t code;
  };
  static constexpr Entry kTable[] = {
      {640, 480, kFrame640x480},   {1280, 720, kFrame1280x720}, {1280, 480, kFrame1280x480},
      {720, 480, kFrame720x480},   {720, 576, kFrame720x576},   {640, 390, kFrame640x390},
      {640, 360, kFrame640x360},   {1440, 240, kFrame1440x240}, {720, 240, kFrame720x240},
      {720, 288, kFrame720x288},   {1920, 1080, kFrame1920x1080},
  };
  for (const Entry& e : kTable)
    if (e.width == width && e.height == height) return e.code;
  // Near misses also end here: 1920 x 1088 has no entry, so its picture gets no aspect rule.
  return kFrameOther;
}

bool IsFieldFrame(int width, int height) {
  return (width == kFieldPictureWidth || width == kWideFieldWidth) && (height == 240 || height == 288);
}

bool IsWideFieldFrame(int width, int height) { return width == kWideFieldWidth && IsFieldFrame(width, height); }
