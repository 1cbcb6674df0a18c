// Playback, presentation and side data.
#include "engine/pz/PZ.h"
#include "engine/ctrl/PZCtrl.h"

int32_t VolumeOfLevel(int level) {
  // Level 0 needs its own case: the formula below would give (0 - 10) x 200 = -2000, which is only
  // 20 dB down and still audible.
  if (level == 0) return kVolumeSilence;
  // Level 9 gives -200 and level 1 gives -1800, each step being 2 dB.
  if (level < kVolumeFullLevel) return (level - kVolumeFullLevel) * kVolumeStep;
  return 0;
}

// A null player gives true, the same answer as when no recording is open.
bool PZ_Play(MediaPlayCtrl* player) { return player ? player->Play() != 0 : true; }

int PZ_Pause(MediaPlayCtrl* player) { return player ? player->Pause() : 1; }

void PZ_Stop(MediaPlayCtrl* player) {
  if (player) player->Stop();
}

// The cast turns a negative frame into a very large one (-1 becomes 4294967295); the range is left
// to Seek.
int PZ_Seek(MediaPlayCtrl* player, int frame) { return player ? player->Seek(static_cast<uint32_t>(frame)) : 1; }

int PZ_PlayIndex(MediaPlayCtrl* player, unsigned index) { return player ? player->PlayIndex(index) : -1; }

int PZ_SetRepeat(MediaPlayCtrl* player, int first, unsigned last) { return player ? player->SetRepeat(first, last) : 0; }

void PZ_SetSpeed(MediaPlayCtrl* player, unsigned index) {
  // Checked before either object is touched, as the index reads a table of nine entries; a bad
  // index leaves both speeds unchanged.
  if (index >= kSpeedIndexCount) return;
  // The controller gets the code and the player the index: index 8 sends code 5 here and 8 below.
  // The two are independent, so a null player still changes the controller's code.
  if (PZCtrl* ctrl = g_pCtrl.load()) ctrl->SetSpeedCode(static_cast<int>(kSpeedCodeOfIndex[index]));
  if (player) player->SetSpeed(index);
}

bool PZ_IsPlaying(MediaPlayCtrl* player) { return player && player->IsPlaying(); }

bool PZ_IsOpen(MediaPlayCtrl* player) { return player && player->IsOpen(); }

void PZ_SetVolume(const void*, int level) {
  PZCtrl* ctrl = g_pCtrl.load();
  if (!ctrl) return;
  const int32_t volume = VolumeOfLevel(level);
  ctrl->SetVolume(0, volume);
  ctrl->SetVolume(1, volume);
}

void PZ_SetDisplayMode(const void*, int mode) {
  if (PZCtrl* ctrl = g_pCtrl.load()) ctrl->SetDisplayMode(mode);
}

void PZ_SetRotate180(const void*, bool on) {
  if (PZCtrl* ctrl = g_pCtrl.load()) ctrl->SetRotate180(on);
}

void PZ_SetRatioMode(const void*, bool on) {
  if (PZCtrl* ctrl = g_pCtrl.load()) ctrl->SetRatioMode(on);
}

void PZ_SetTitleText(int x, int y, const std::string& text, int length, platform::COLORREF colour, int outline,
                     bool show) {
  if (PZCtrl* ctrl = g_pCtrl.load()) ctrl->SetTitleText(x, y, text, length, colour, outline, show);
}

void PZ_RepaintVideo(const void*) {
  if (PZCtrl* ctrl = g_pCtrl.load()) ctrl->RepaintVideo();
}

bool PZ_GetGPSData(MediaPlayCtrl* player, std::vector<_GpsValEntry>* out, int first, int count) {
  // On this path out, if given, keeps its old content; otherwise it is replaced, even by an empty
  // result, which also returns false.
  if (!player || !out) return false;
  *out = player->GetGPSData(first, count);
  return !out->empty();
}

int PZ_GetUserData(MediaPlayCtrl* player, int index, uint8_t** indexBlock, uint32_t* indexSize, uint8_t** data,
                   uint32_t* dataSize) {
  // Without a player the out parameters are not written, so the caller should set them to null
  // before a call whose results it frees.
  return player ? player->GetUserData(index, indexBlock, indexSize, data, dataSize) : -1;
}
