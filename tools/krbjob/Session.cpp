/*
 * Sets up the engine for one source and takes it down again. The constructor creates the
 * controller and player, registers the callbacks, then picks the way to open the source: a
 * directory as a folder, a file without a recording's signature first as a card, and whatever
 * remains as a single recording. Each way sets the source path and type before it loads the list,
 * and leaves kind_ and listed_ for the commands to read. An unusable source ends in an InputError
 * from the constructor.
 */
#include "Session.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "CardImage.h"
#include "Command.h"
#include "engine/ctrl/PZCtrl.h"
#include "platform/Utf16.h"
#include "platform/VolumePath.h"
#include "storage/recorder/OwnerId.h"

namespace fs = std::filesystem;

namespace krbjob {
namespace {

constexpr size_t kCardNameChars = 8;

// The main window's one callback: id 1 keeps a recording that carries the owner id; id 0, the key of
// an enciphered recording, is answered here with the --password text (the windows have none to give).
void* PlayerEventCB(uint32_t id, void* request, void* context) {
  if (id == kEventKeepRecording) {
    uint32_t owner = 0;
    // The copy avoids reading a uint32_t through a pointer that may not be aligned for it.
    std::memcpy(&owner, static_cast<const uint8_t*>(request) + kPZAviHeaderOwnerAt, sizeof owner);
    return owner == kOwnerId ? request : nullptr;
  }
  if (id == kEventCryptKey) {
    const auto* password = static_cast<const std::string*>(context);
    // The pointer leads into the session's own password_, so that string must stay unchanged and
    // alive as long as the player may ask. An empty password answers null, as no key.
    return password->empty() ? nullptr : const_cast<char*>(password->c_str());
  }
  return nullptr;
}

bool StartsAsRecording(const std::string& path) {
  // The zero fill makes a file that is unreadable or shorter than four bytes fail both
  // comparisons.
  char magic[4] = {};
  std::ifstream(path, std::ios::binary).read(magic, sizeof magic);
  return std::memcmp(magic, "RIFF", 4) == 0 || std::memcmp(magic, "QIFF", 4) == 0;
}

}  // namespace

// A card entry holds its name without the dot: "PICT0001AVI" becomes "PICT0001.AVI". A path of
// eight characters or fewer is returned as it is.
std::string RecordingName(const PZFileInfo& record, SourceKind kind) {
  const std::string& path = record.file.path;
  if (kind == SourceKind::Card)
    return path.size() > kCardNameChars ? path.substr(0, kCardNameChars) + "." + path.substr(kCardNameChars) : path;
  return fs::path(path).filename().string();
}

Session::Session(const std::string& source, const std::optional<std::string>& password, bool echo)
    : log_(echo), password_(password.value_or("")) {
  // a headless run plays into SDL's dummy output unless told otherwise
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  ctrl_ = PZ_CreateCtrl();
  PZ_SetNotifyWindow(ctrl_, &log_, &log_);
  PZ_SetVideoWindows(ctrl_, &views_[0], &views_[1]);
  player_ = PZ_CreatePlayer(ctrl_);
  if (!player_) throw tools::InputError("the player's memory cannot be had", tools::kExitFailed);
  PZ_SetEventCB(player_, kEventCryptKey, PlayerEventCB, &password_);
  PZ_SetEventCB(player_, kEventKeepRecording, PlayerEventCB, &password_);
  PZ_SetRecordingFilter(player_, kOwnerId, 0);
  PZ_SetCtrlWords(player_, 1, 0);
  PZ_SetRotate180(ctrl_, false);

  std::error_code ec;
  const fs::file_status status = fs::status(source, ec);
  if (ec || !fs::exists(status)) throw tools::InputError(source + ": does not exist");
  if (fs::is_directory(status)) {
    // The iterator is opened only to learn whether the folder can be listed, so that an unreadable
    // one is reported instead of looking empty.
    fs::directory_iterator readable(source, ec);
    if (ec) throw tools::InputError(source + ": the folder cannot be read");
    OpenFolder(source);
    return;
  }
  if (!fs::is_regular_file(status) || !std::ifstream(source, std::ios::binary).good())
    throw tools::InputError(source + ": cannot be read");
  // A file that starts as a recording is never tried as a card. One that does not, and proves to
  // be no card, goes on to OpenFile.
  if (!StartsAsRecording(source) && OpenCard(source, password_)) return;
  OpenFile(source);
}

Session::~Session() {
  // the main window's shutdown: playback stopped and closed, the player, the job, the controller
  if (PZ_IsOpen(player_)) {
    PZ_Stop(player_);
    PZ_Close(player_);
  }
  PZ_DestroyPlayer(player_);
  PZ_StopJob(ctrl_);
  PZ_DestroyCtrl(ctrl_);
  PZ_UninitCard();
  // The log is drained last so that messages from the shutdown calls are printed too. log_ and
  // views_ are still alive here, as members are destroyed after this body.
  log_.WaitUntilPrinted();
}

// False when the image is no recorder card (it may be an enciphered recording); InputError for a
// wrong password.
bool Session::OpenCard(const std::string& image, const std::string& password) {
  const platform::Drive drive = tools::CardImageDrive(image, image);
  const std::string root = std::string(1, drive.letter) + ":";
  PZ_SetSourcePath(ctrl_, "car2://" + std::to_string(drive.deviceNumber));
  PZ_SetSourceType(player_, kSourceCard);
  const int opened = PZ_OpenCard(root, password);
  if (opened == 0) {
    kind_ = SourceKind::Card;
    PZ_SetCardVolumePath(ctrl_, platform::VolumePathOf(drive.letter));  // for the card jobs
    listed_ = PZ_LoadFileList(player_, nullptr);
    return true;
  }
  // A refusal alone does not tell a wrong password from an image that is no card, so the password
  // is checked by itself. Other failures close the card and let the constructor try the file as a
  // recording.
  if (opened == kOpenCardRefused && ctrl_->m_DiskSystem.CheckPassword(root, platform::Utf8ToUtf16(password)) == kCardPasswordWrong)
    throw tools::InputError(image + ": wrong password for the card");
  PZ_UninitCard();
  return false;
}

void Session::OpenFolder(const std::string& folder) {
  kind_ = SourceKind::Folder;
  PZ_SetSourcePath(ctrl_, folder);
  PZ_SetSourceType(player_, kSourceFiles);
  listed_ = PZ_LoadFileList(player_, folder.c_str());
}

void Session::OpenFile(const std::string& file) {
  kind_ = SourceKind::File;
  PZ_SetSourcePath(ctrl_, file);
  PZ_SetSourceType(player_, kSourceFiles);
  listed_ = PZ_LoadFile(player_, file);
  // Success is judged by whether the player has the file open, not by the value PZ_LoadFile
  // returned.
  if (!PZ_IsOpen(player_))
    throw tools::InputError(file + ": neither a card image, a folder nor a recording the player can open");
}

}  // namespace krbjob
