// The controller's and the player's life, the source and the card.
#include "engine/pz/PZ.h"

#include <mutex>
#include <new>

#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/list/RecordingFilter.h"
#include "platform/Utf16.h"
#include "storage/card/QDiskSystem.h"

// Published by PZ_CreatePlayer, not by PZ_CreateCtrl, and cleared when either the player or this
// controller is destroyed; code that uses it must allow for null.
std::atomic<PZCtrl*> g_pCtrl{nullptr};
std::atomic<MediaPlayCtrl*> g_pPlayer{nullptr};

namespace {

// Held by the card watch while it posts through the global controller, and by whoever takes that
// controller away: the watch never posts through a controller that is going.
std::mutex& CardWatchLock() {
  static std::mutex lock;
  return lock;
}

// Taking the lock waits out a card-removed post in progress; after the store, later posts find
// null and do nothing. It has to run before the controller is deleted.
void ForgetGlobalController() {
  std::lock_guard<std::mutex> guard(CardWatchLock());
  g_pCtrl = nullptr;
}

void RegisterCardRemoved() {
  QDiskSystem::Instance().SetCardRemovedCallback([](int32_t) { PZ_OnCardRemoved(); });
}

}  // namespace

PZCtrl* PZ_CreateCtrl() { return new (std::nothrow) PZCtrl; }

// The job is stopped while the controller is still whole, then the global pointer is cleared if it
// names this controller, and only then is the memory freed.
void PZ_DestroyCtrl(PZCtrl* ctrl) {
  if (!ctrl) return;
  ctrl->StopJob();
  if (g_pCtrl.load() == ctrl) ForgetGlobalController();
  delete ctrl;
}

void PZ_SetNotifyWindow(PZCtrl* ctrl, platform::HWND notify, platform::HWND owner) {
  if (!ctrl) return;
  ctrl->m_hNotifyWnd = notify;
  ctrl->m_hOwnerWnd = owner;
}

void PZ_SetVideoWindows(PZCtrl* ctrl, platform::VideoView* first, platform::VideoView* second) {
  if (ctrl) ctrl->SetVideoWindows(first, second);
}

MediaPlayCtrl* PZ_CreatePlayer(PZCtrl* ctrl) {
  // One player at a time: a second call returns the existing one and ignores the ctrl passed in,
  // so the global controller does not change.
  if (MediaPlayCtrl* existing = g_pPlayer.load()) return existing;
  g_pCtrl = ctrl;
  if (ctrl) ctrl->Create();
  MediaPlayCtrl* player = nullptr;
  try {
    player = new MediaPlayCtrl(ctrl);
  } catch (const std::bad_alloc&) {
    KRB_TRACE("PZ_CreatePlayer - the player's rings cannot be had\n");
  }
  g_pPlayer = player;
  RegisterCardRemoved();
  return player;
}

void PZ_DestroyPlayer(MediaPlayCtrl* player) {
  // a group job reads the player (its list, its side-data codecs) through the global pointer: the job
  // thread has ended, however long it took, and the pointer is cleared before the player goes
  if (PZCtrl* ctrl = g_pCtrl.load()) ctrl->EndJob();
  g_pPlayer = nullptr;
  delete player;
  // The controller is only unpublished here, not deleted; its holder still has to pass it to
  // PZ_DestroyCtrl. Until PZ_CreatePlayer publishes one again, PZ_OpenCard is refused.
  ForgetGlobalController();
}

uint32_t PZ_SetSourcePath(PZCtrl* ctrl, const std::string& address) { return ctrl ? ctrl->SetSource(address) : 0; }

void PZ_StopJob(PZCtrl* ctrl) {
  if (ctrl) ctrl->StopJob();
}

void PZ_SetSourceType(MediaPlayCtrl* player, int type) {
  if (player) player->SetSourceType(type);
}

int PZ_LoadFile(MediaPlayCtrl* player, const std::string& path) { return player ? player->LoadFile(path) : 0; }

int PZ_LoadFileList(MediaPlayCtrl* player, const char* folder) {
  if (!player) return 0;
  return player->LoadFileList(folder ? std::optional<std::string>(folder) : std::nullopt);
}

int PZ_LoadFileListSorted(MediaPlayCtrl* player, std::vector<std::string> paths) {
  return player ? player->LoadFileList(std::move(paths), true) : 0;
}

const PZFileInfo* PZ_GetFirstFileInfo(MediaPlayCtrl* player, int* status) {
  return player ? player->GetFirstFileInfo(status) : nullptr;
}

const PZFileInfo* PZ_GetNextFileInfo(MediaPlayCtrl* player, const PZFileInfo* previous) {
  return player ? player->GetNextFileInfo(previous) : nullptr;
}

void PZ_Close(MediaPlayCtrl* player) {
  if (player) player->Close();
}

// Two steps: the controller's own disk system checks the password, then the shared instance opens
// the drive. kOpenCardRefused covers both a missing controller and a failed check; after that the
// result is Init's, with kErrNone for success.
int PZ_OpenCard(const std::string& drive, const std::string& password) {
  PZCtrl* ctrl = g_pCtrl.load();
  if (!ctrl) return kOpenCardRefused;
  const int check = ctrl->m_DiskSystem.CheckPassword(drive, platform::Utf8ToUtf16(password));
  if (check != kCardDone) {
    KRB_TRACE("PZ_OpenCard - password check: %s\n", CardResultText(check));
    return kOpenCardRefused;
  }
  RegisterCardRemoved();
  // Only the first character counts, so "E:" passes 'E'; an empty string passes '\0'.
  const int32_t opened = QDiskSystem::Instance().Init(drive.empty() ? '\0' : drive[0], 1);
  if (opened != kErrNone) KRB_TRACE("PZ_OpenCard - %s\n", CardOpenResultText(opened));
  return opened;
}

void PZ_UninitCard() { QDiskSystem::Instance().Uninit(); }

int PZ_LoadFileEntry() { return QDiskSystem::Instance().LoadFileEntry(); }

void PZ_SetCardVolumePath(PZCtrl* ctrl, const std::string& volume) {
  if (ctrl) ctrl->SetVolumePath(volume);
}

int PZ_SetEventCB(const void*, uint32_t id, EventCallback callback, void* context) {
  return SetEventCB(id, callback, context);
}

void PZ_SetRecordingFilter(const void*, uint32_t ownerId, uint32_t flags) { SetRecordingFilter(ownerId, flags); }

// Acts on the global controller, not on its first argument, so it does nothing until
// PZ_CreatePlayer has set one.
void PZ_SetCtrlWords(const void*, uint32_t first, uint32_t second) {
  if (PZCtrl* ctrl = g_pCtrl.load()) ctrl->SetCtrlWords(first, second);
}

// The lock is held across load and post, so the controller cannot be forgotten in between. It is
// not recursive: PostMessage must not lead back to ForgetGlobalController on the same thread.
void PZ_OnCardRemoved() {
  std::lock_guard<std::mutex> guard(CardWatchLock());
  if (PZCtrl* ctrl = g_pCtrl.load()) ctrl->PostMessage(WM_CARD_REMOVED, 0);
}
