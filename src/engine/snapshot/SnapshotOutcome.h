// What the last served snapshot request wrote, for the caller that asked for it: the windows tell the
// user when nothing could be written, and the tools name the files.
#pragma once

#include <cstdint>
#include <string>

struct SnapshotOutcome {
  uint64_t served = 0;  // requests served so far by this controller
  std::string capturePath;
  bool captureWritten = false;
  std::string framePath;  // the frame file; in name mode 0 the capture's path, which it replaces
  bool frameWritten = false;
};
