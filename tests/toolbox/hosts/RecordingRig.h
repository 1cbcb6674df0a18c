// Recordings for the side windows' tests: mkcard writes a few ordinary recordings (with one GPS fix a
// second and ten G-sensor samples a second) into a temporary folder, and the flat interface lists them
// in a player, as the main window does for a folder source. One rig at a time: the interface's
// controller and player are process-wide.
#pragma once

#include <string>
#include <vector>

#include "fixtures/TempDir.h"
#include "platform/RecordingTarget.h"
#include "platform/ddraw/MemoryVideoView.h"

class PZCtrl;
class MediaPlayCtrl;

namespace sidetest {

struct RecordingSpec {
  int frames = 300;
  std::string hemispheres = "NE";
};

class RecordingRig {
 public:
  explicit RecordingRig(const std::vector<RecordingSpec>& recordings);
  ~RecordingRig();
  RecordingRig(const RecordingRig&) = delete;
  RecordingRig& operator=(const RecordingRig&) = delete;

  MediaPlayCtrl* Player() const { return player_; }
  int Listed() const { return listed_; }
  const std::string& Folder() const { return folder_; }

 private:
  fixtures::TempDir dir_;
  std::string folder_;
  platform::RecordingTarget window_;
  platform::MemoryVideoView first_, second_;
  PZCtrl* ctrl_ = nullptr;
  MediaPlayCtrl* player_ = nullptr;
  int listed_ = 0;
};

// Runs mkcard avi; false when it failed.
bool MakeRecording(const std::string& path, const RecordingSpec& spec);

}  // namespace sidetest
