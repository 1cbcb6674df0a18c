#include "engine/jobs/JobSource.h"
#include "engine/pz/PZ.h"

namespace {

// The one recording player, read afresh on every call: PZ_DestroyPlayer stops the job before the
// player goes, so a job never finds it half gone.
class GlobalPlayerSource final : public JobSource {
 public:
  int GetSourceType() override {
    MediaPlayCtrl* player = g_pPlayer.load();
    return player ? player->GetSourceType() : 0;
  }
  std::vector<PZFileInfo> CopyFileInfoList() override {
    MediaPlayCtrl* player = g_pPlayer.load();
    return player ? *player->GetFileInfoList() : std::vector<PZFileInfo>();
  }
  std::vector<std::string> GetFilePathList() override {
    MediaPlayCtrl* player = g_pPlayer.load();
    return player ? player->GetFilePathList() : std::vector<std::string>();
  }
  AVIDec* OpenSideDataCodec(int index, PZCodecInstance** recorderData) override {
    MediaPlayCtrl* player = g_pPlayer.load();
    return player ? player->OpenSideDataCodec(index, nullptr, nullptr, recorderData) : nullptr;
  }
  void ClosePlayer() override {
    if (MediaPlayCtrl* player = g_pPlayer.load()) player->Close();
  }
  void ReleaseSideDataCodec(PZCodecInstance* recorderData) override {
    if (MediaPlayCtrl* player = g_pPlayer.load()) player->ReleaseSideDataCodec(recorderData);
  }
};

}  // namespace

JobSource* PlayerJobSource() {
  static GlobalPlayerSource source;
  return g_pPlayer.load() ? &source : nullptr;
}
