// The names under which a snapshot is written. The screen capture goes to the request's path, with
// ".jpg" added unless the path holds ".jpg" after its first character. The frame file goes to the same
// name in name mode 0; in any other name mode the path is a folder (ending in a separator) and the
// frame file is named from the frame's local time, with a counter for further files of the same second.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

constexpr uint32_t kSnapNameAsGiven = 0;
constexpr const char* kSnapshotNameTimeFormat = "%Y%m%d-%H-%M-%S";
constexpr const char* kJpegExtension = ".jpg";

std::string CaptureName(const std::string& path);

// The last frame time named from its time and the count of files named within that second, kept for
// the whole run (one process-wide namer) or for a test's own.
class CSnapshotNamer {
 public:
  // name mode 0: CaptureName(path); otherwise path, the name time, "-n" from the second file of one
  // second on, and ".jpg".
  std::string FrameFileName(uint32_t nameMode, const std::string& path, uint64_t frameTime);

  static CSnapshotNamer& Process();

 private:
  std::mutex m_lock;  // the two channels' hooks may name files on two threads
  uint64_t m_nLastTime = 0;
  uint32_t m_nSameSecond = 0;
};
