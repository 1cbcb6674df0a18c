#include "toolbox/hosts/RecordingRig.h"

#include <cstdio>
#include <cstdlib>

#include "engine/list/RecordingFilter.h"
#include "engine/pz/PZ.h"
#include "engine/pz/ProcessFakeSound.h"
#include "storage/card/QDiskSystem.h"
#include "storage/recorder/OwnerId.h"
#include "storage/recorder/PZAVICodec.h"

namespace sidetest {

bool MakeRecording(const std::string& path, const RecordingSpec& spec) {
  const std::string command = std::string(KRB_TOOLS_DIR) + "/mkcard avi '" + path + "' --frames " +
                              std::to_string(spec.frames) + " --size 64x48 --hemispheres " + spec.hemispheres +
                              " > /dev/null";
  return std::system(command.c_str()) == 0;
}

RecordingRig::RecordingRig(const std::vector<RecordingSpec>& recordings) : folder_(dir_.Path().string()) {
  for (size_t i = 0; i < recordings.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/PICT%04zu.AVI", i + 1);
    if (!MakeRecording(folder_ + name, recordings[i])) std::fprintf(stderr, "mkcard failed for %s\n", name);
  }
  ProcessFakeSound();
  ctrl_ = PZ_CreateCtrl();
  PZ_SetNotifyWindow(ctrl_, &window_, &window_);
  PZ_SetVideoWindows(ctrl_, &first_, &second_);
  player_ = PZ_CreatePlayer(ctrl_);
  PZ_SetRecordingFilter(player_, kOwnerId, 0);
  PZ_SetSourceType(player_, 1);
  listed_ = PZ_LoadFileList(player_, folder_.c_str());
}

RecordingRig::~RecordingRig() {
  PZ_Close(player_);
  PZ_DestroyPlayer(player_);
  PZ_StopJob(ctrl_);
  PZ_DestroyCtrl(ctrl_);
  QDiskSystem::Instance().SetCardRemovedCallback(nullptr);
  ClearEventCBs();
  g_bFilterOn = 0;
  g_nFilterOwnerId = 0;
  g_nFilterFlags = 0;
  g_nAltHeaderWord = 0;
}

}  // namespace sidetest
