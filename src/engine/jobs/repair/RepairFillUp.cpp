#include "engine/jobs/repair/RepairFillUp.h"

bool FillUpApplies(uint32_t count, uint32_t fps) {
  return fps > kFillUpAboveFps && fps <= kFillUpMaxFps && count > 0 && count < fps;
}

std::vector<uint32_t> FillUpSources(uint32_t count, uint32_t fps) {
  std::vector<uint32_t> sources;
  if (!FillUpApplies(count, fps)) return sources;
  const uint32_t missing = fps - count;
  // a source is used once more each time the running mark has been passed
  const double step = static_cast<double>(count) / static_cast<double>(missing);
  double mark = 0.0;
  uint32_t source = 0;
  for (uint32_t slot = 0; slot < fps; ++slot) {
    sources.push_back(source);
    if (source + 1 < mark && source + 1 < count) {
      ++source;
    } else {
      mark += step;
    }
  }
  return sources;
}
