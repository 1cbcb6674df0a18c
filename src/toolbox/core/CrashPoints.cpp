/*
 * Turns the graph's crash points into script calls on the map page. ShowCrashPoints collects the
 * points from the loaded samples and passes them one by one to AddCrashMark, which looks up the
 * sample's fix and sends the mark.
 */
#include "toolbox/core/CrashPoints.h"

#include "toolbox/core/MapFields.h"

namespace toolbox {

_GpsValEntry EmptyCrashFix() {
  _GpsValEntry fix;
  fix.time = 0xFFFFFFFFu;  // frame -1
  fix.valid = 0;
  fix.latitude = fix.longitude = fix.speed = fix.course = -1.0;
  return fix;
}

bool AddCrashMark(GraphMapLink* map, const GSensorModel& model, int recordingIndex, bool useGps, int sampleIndex,
                  int code, int currentGroup) {
  // The index is checked against both the loaded count and the vector's size, as either may be the
  // smaller.
  if (sampleIndex < 0 || sampleIndex >= model.LoadedCount() || size_t(sampleIndex) >= model.Loaded().size())
    return false;
  const GSENSOR_GRAPHENTRY& sample = model.Loaded()[size_t(sampleIndex)];
  // Without useGps this empty fix is what the page receives, with valid 0 and -1 for the position,
  // speed and course.
  _GpsValEntry fix = EmptyCrashFix();
  if (map && useGps && !map->GetGpsValue(sample.time, &fix)) return false;
  if (!map) return true;
  // the page's first level receives Y and its second X, as the tool box's axis boxes are wired
  map->ExecScript(AddCrashPosScript(code, sample.y, sample.x, sample.z, currentGroup, recordingIndex, sample.time,
                                    fix.latitude, fix.longitude, fix.valid, fix.speed, fix.course));
  return true;
}

int ShowCrashPoints(GraphMapLink* map, const GSensorModel& model, const MarkSources& sources,
                    const GSensorShared& state, int recordingIndex, bool useGps, int currentGroup) {
  if (!map || !map->ConnectTest()) return 0;
  const int count = std::min<int>(model.LoadedCount(), int(model.Loaded().size()));
  std::vector<CPSET> points = CollectCrashPoints(model.Loaded().data(), count, sources, state);
  int sent = 0;
  for (auto it = points.rbegin(); it != points.rend(); ++it) {
    // With five points and no fix for the fourth, the fifth is sent, the fourth ends the loop and
    // 1 is returned; the first three are not tried.
    if (!AddCrashMark(map, model, recordingIndex, useGps, it->index, it->code, currentGroup)) break;
    ++sent;
  }
  return sent;
}

void SeekCrashPos(GraphMapLink* map, int frame, int direction) {
  if (map) map->ExecScript(GetCrashPosScript(frame, direction));
}

}  // namespace toolbox
