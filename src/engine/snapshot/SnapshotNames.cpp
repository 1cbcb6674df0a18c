/*
 * Builds the file names of a snapshot; for names made from the time, FrameFileName compares it
 * with the last one under a lock and numbers repeats.
 */
#include "engine/snapshot/SnapshotNames.h"

#include "engine/video/DateStamp.h"

std::string CaptureName(const std::string& path) {
  return path.find(kJpegExtension, 1) != std::string::npos ? path : path + kJpegExtension;
}

std::string CSnapshotNamer::FrameFileName(uint32_t nameMode, const std::string& path, uint64_t frameTime) {
  if (nameMode == kSnapNameAsGiven) return CaptureName(path);
  const std::string nameTime = FormatStampTime(frameTime, kSnapshotNameTimeFormat);
  std::lock_guard<std::mutex> guard(m_lock);
  if (frameTime == m_nLastTime) {
    // Raised before use: the second file of a second ends in -1, the third in -2.
    ++m_nSameSecond;
    return path + nameTime + "-" + std::to_string(m_nSameSecond) + kJpegExtension;
  }
  m_nSameSecond = 0;
  m_nLastTime = frameTime;
  return path + nameTime + kJpegExtension;
}

CSnapshotNamer& CSnapshotNamer::Process() {
  static CSnapshotNamer namer;
  return namer;
}
