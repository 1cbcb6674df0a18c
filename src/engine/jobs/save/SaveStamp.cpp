/*
 * Adds the whole seconds played to the header's start time: at 30 frames per second, frame 95 adds
 * 3.
 */
#include "engine/jobs/save/SaveStamp.h"

#include "engine/list/ListOrder.h"
#include "engine/video/DateStamp.h"

std::string SavedStampText(const uint8_t* date, uint8_t fps, uint32_t frame) {
  const int64_t start = HeaderDateToTime(date);
  if (fps == 0 || start < 0) return {};
  return FormatStampTime(static_cast<uint64_t>(start) + frame / fps, kStampTimeFormat);
}
