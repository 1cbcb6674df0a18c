/*
 * Turns the table of recordings into the flat array of numbers that the map page draws. The rows
 * of the current group are found first and one track item is prepared for each; online, the rows
 * on the wanted side of the current recording are then fetched. The filter runs over all the items
 * before their fixes are flattened. Items that are not fetched keep their frame count, because the
 * filter adds up these counts to place the later fixes.
 */
#include "toolbox/core/GroupTrack.h"

#include "platform/Trace.h"

namespace toolbox {

GroupBookkeeping FindGroup(const std::vector<MapRow>& rows, int currentIndex, int currentGroup) {
  GroupBookkeeping group;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].group != currentGroup) continue;
    if (group.firstRow < 0) group.firstRow = int(r);
    ++group.fileCount;
  }
  // The index counts from 1 and the row from 0, so the difference is a position from 1: group from
  // row 4, index 6 (row 5) gives 2.
  if (group.firstRow >= 0 && currentIndex >= 1) group.recMidindx = currentIndex - group.firstRow;
  return group;
}

uint32_t FramesBefore(const std::vector<MapRow>& rows, int firstRow, int currentIndex) {
  uint32_t frames = 0;
  if (firstRow < 0) return frames;
  for (int r = firstRow; r < currentIndex - 1 && size_t(r) < rows.size(); ++r) frames += rows[size_t(r)].frameCount;
  return frames;
}

GroupTrackAnswer BuildGroupTrack(const std::vector<MapRow>& rows, int currentIndex, int currentGroup, bool isformer,
                                 bool online, const RowFixes& fetch) {
  GroupTrackAnswer answer;
  answer.group = FindGroup(rows, currentIndex, currentGroup);
  const GroupBookkeeping& group = answer.group;
  GpsGroupTrack track(group.fileCount);
  for (int k = 0; k < group.fileCount; ++k) {
    GpsFileTrack& item = track.AsRead()[size_t(k)];
    item.position = static_cast<uint16_t>(k);
    // The k-th item is taken from row firstRow + k, which holds only while the rows of a group
    // stand next to each other in the table.
    item.frameCount = rows[size_t(group.firstRow + k)].frameCount;
  }
  if (online) {
    bool collect = isformer;
    for (int k = 0; k < group.fileCount; ++k) {
      const int row = group.firstRow + k;
      GpsFileTrack& item = track.AsRead()[size_t(k)];
      if (row == currentIndex - 1) {
        // the current recording joins the two halves with its first or last fix
        collect = !collect;
        GpsList fixes = fetch(row);
        if (!fixes.empty()) item.fixes = {isformer ? fixes.front() : fixes.back()};
      } else if (collect) {
        item.fixes = fetch(row);
      }
    }
  }
  track.Filter();
  size_t before = 0;
  for (const GpsFileTrack& item : track.Filtered()) {
    for (const _GpsValEntry& fix : item.fixes) {
      answer.elements.push_back(fix.latitude);
      answer.elements.push_back(fix.longitude);
      answer.elements.push_back(double(fix.time));
      ++answer.fixes;
    }
    // Positions count from 0 but recMidindx from 1, so with recMidindx 3 the items 0 and 1 lie
    // before the current recording.
    if (int(item.position) <= group.recMidindx - 2) before += item.fixes.size();
  }
  KRB_TRACE("TotalVectorGPS.size=%d\n", int(answer.fixes));
  if (group.recMidindx > 0) answer.elements.push_back(double(before));
  answer.jpgNumBase = FramesBefore(rows, group.firstRow, currentIndex);
  return answer;
}

}  // namespace toolbox
