// The flat programming interface: the one header the windows include. Free functions that create and
// destroy the media controller and the recording player, choose and list sources, open the card,
// drive playback, set the presentation, register the list's callbacks and hand out side data. Each
// forwards to one operation of the controller, the player or the card file system; the engine answers
// with window messages posted to the notify window.
//
// Functions whose first parameter is "ignored" act on the global controller g_pCtrl (the one given to
// PZ_CreatePlayer) whatever is passed, and do nothing while there is none. Text is UTF-8. All of them
// are called on the UI thread, except PZ_OnCardRemoved, which the card watch calls on its thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ctrl/DisplayMode.h"
#include "engine/ctrl/GpsValEntry.h"
#include "engine/jobs/GroupJobRequest.h"
#include "engine/jobs/kml/GpsLogList.h"
#include "engine/list/PZFileInfo.h"
#include "engine/list/SourceType.h"
#include "engine/player/MediaPlayCtrl.h"
#include "engine/snapshot/SaveJpegWithExif.h"
#include "engine/snapshot/SnapshotOutcome.h"
#include "platform/Color.h"
#include "platform/Message.h"
#include "storage/card/QDiskSystemResult.h"
#include "storage/cardwriter/CDiskSystemResult.h"
#include "storage/cardwriter/FormatProgress.h"
#include "storage/recorder/EventCB.h"
#include "storage/recorder/PZAviHeader.h"
#include "storage/recorder/OwnerId.h"

// The windows hold the controller only by its pointer: its fields are the engine's own.
class PZCtrl;

namespace platform {
class VideoView;
}

// The global controller and the one player: set together by PZ_CreatePlayer, cleared together by
// PZ_DestroyPlayer. The card watch reads the controller from its own thread.
extern std::atomic<PZCtrl*> g_pCtrl;
extern std::atomic<MediaPlayCtrl*> g_pPlayer;

// PZ_OpenCard's answer to a failed password check (or no controller).
constexpr int kOpenCardRefused = -99;

// The player's speed index (4 normal, 0 five times slower, 8 five times faster) and the controller's
// speed code the frame-drawing hook labels (1 normal, 2-5 two to five times, 6-9 one half to a fifth).
constexpr uint32_t kSpeedIndexCount = 9;
constexpr uint32_t kSpeedCodeOfIndex[kSpeedIndexCount] = {9, 8, 7, 6, 1, 2, 3, 4, 5};

// Volume levels in hundredths of a decibel: 0 silence, 1-9 (level - 10) x 200, 10 and above full.
constexpr int kVolumeFullLevel = 10;
constexpr int32_t kVolumeSilence = -10000;
constexpr int32_t kVolumeStep = 200;
int32_t VolumeOfLevel(int level);

// Controller and player life.
PZCtrl* PZ_CreateCtrl();
void PZ_DestroyCtrl(PZCtrl* ctrl);  // stops its group job first
void PZ_SetNotifyWindow(PZCtrl* ctrl, platform::HWND notify, platform::HWND owner);
void PZ_SetVideoWindows(PZCtrl* ctrl, platform::VideoView* first, platform::VideoView* second);
MediaPlayCtrl* PZ_CreatePlayer(PZCtrl* ctrl);  // the existing player when there is one
void PZ_DestroyPlayer(MediaPlayCtrl* player);  // the controller stays
uint32_t PZ_SetSourcePath(PZCtrl* ctrl, const std::string& address);  // 1 for "car2://..."
void PZ_StopJob(PZCtrl* ctrl);

// Source and recording list.
void PZ_SetSourceType(MediaPlayCtrl* player, int type);  // kSourceFiles or kSourceCard
int PZ_LoadFile(MediaPlayCtrl* player, const std::string& path);
int PZ_LoadFileList(MediaPlayCtrl* player, const char* folder);  // null: the card directory
int PZ_LoadFileListSorted(MediaPlayCtrl* player, std::vector<std::string> paths);
// The status PZ_GetFirstFileInfo gives: 0 with a first recording, untouched for an empty list.
// kListNotFormatted stands for a card that is not formatted; the list itself never gives it.
constexpr int kListNotFormatted = -7;
const PZFileInfo* PZ_GetFirstFileInfo(MediaPlayCtrl* player, int* status);
const PZFileInfo* PZ_GetNextFileInfo(MediaPlayCtrl* player, const PZFileInfo* previous);
void PZ_Close(MediaPlayCtrl* player);

// The card. drive is the drive's root text ("D:"); its first character is the drive letter.
// -99 refused, else the card file system's result (QDiskSystemResult.h).
int PZ_OpenCard(const std::string& drive, const std::string& password);
void PZ_UninitCard();
int PZ_LoadFileEntry();
void PZ_SetCardVolumePath(PZCtrl* ctrl, const std::string& volume);

// Playback.
bool PZ_Play(MediaPlayCtrl* player);  // true when no recording is open
int PZ_Pause(MediaPlayCtrl* player);
void PZ_Stop(MediaPlayCtrl* player);
int PZ_Seek(MediaPlayCtrl* player, int frame);
int PZ_PlayIndex(MediaPlayCtrl* player, unsigned index);  // -1 outside the list
int PZ_SetRepeat(MediaPlayCtrl* player, int first, unsigned last);
void PZ_SetSpeed(MediaPlayCtrl* player, unsigned index);
bool PZ_IsPlaying(MediaPlayCtrl* player);
bool PZ_IsOpen(MediaPlayCtrl* player);
void PZ_SetVolume(const void* ignored, int level);

// Presentation.
void PZ_SetDisplayMode(const void* ignored, int mode);  // kDisplayBoth, kDisplayFirst or kDisplaySecond
void PZ_SetRotate180(const void* ignored, bool on);
void PZ_SetRatioMode(const void* ignored, bool on);
void PZ_SetTitleText(int x, int y, const std::string& text, int length, platform::COLORREF colour, int outline,
                     bool show);
void PZ_RepaintVideo(const void* ignored);

// Callbacks and filter.
int PZ_SetEventCB(const void* ignored, uint32_t id, EventCallback callback, void* context);
void PZ_SetRecordingFilter(const void* ignored, uint32_t ownerId, uint32_t flags);
void PZ_SetCtrlWords(const void* ignored, uint32_t first, uint32_t second);
void PZ_OnCardRemoved();  // the card watch's callback: posts WM_CARD_REMOVED

// Side data.
bool PZ_GetGPSData(MediaPlayCtrl* player, std::vector<_GpsValEntry>* out, int first, int count);
// The caller owns what the out parameters receive (free it with std::free).
int PZ_GetUserData(MediaPlayCtrl* player, int index, uint8_t** indexBlock, uint32_t* indexSize, uint8_t** data,
                   uint32_t* dataSize);

// Snapshots (PZSnapshot.cpp). A JPEG of the picture g_pCtrl shows: name mode 0 writes path (".jpg"
// added unless it holds ".jpg" after its first character), any other mode a file named by the frame's
// local time into the folder path (ending in a separator). A paused picture is written at once, else
// the next presented frame is; PZ_RepaintVideo after it writes a pending one. False while a request is
// still pending, for an empty path, or without g_pCtrl. The windows then call SaveJpegWithExif on the
// file when the frame has a fix.
bool PZ_TakeSnapshot(const void* ignored, int nameMode, int value, platform::COLORREF colour, const std::string& path);
// What the last served request wrote (nothing served without g_pCtrl).
SnapshotOutcome PZ_GetSnapshotOutcome(const void* ignored);

// Group jobs (PZJobs.cpp): each starts its job on g_pCtrl's job thread over the requests, which the
// caller keeps until WM_JOB_FINISHED or WM_JOB_FAILED; true when the job thread started. False, starting
// nothing, without g_pCtrl, without requests, with an empty output path in the first request, or while
// a job is still held (PZ_StopJob closes it).
bool PZ_DeleteByGroup(const void* ignored, const GroupJobRequest* requests, uint32_t count, uint32_t option);
bool PZ_UnlockByGroup(const void* ignored, const GroupJobRequest* requests, uint32_t count, uint32_t option);
// Save as AVI (PZSaveByGroup.cpp), card only: each group into files of up to 14 recordings, the
// request's path + ".avi" (or "-<part>.avi" for a group of more than 14). option & 3 chooses the
// frames of two-camera recordings: 1 the first camera, 2 the second, 3 whole frames (the main
// window's Save passes 3, the backup dialog 1).
bool PZ_SaveByGroup(const void* ignored, const GroupJobRequest* requests, uint32_t count, uint32_t option);
// Repair and KML export (PZRepairKml.cpp). Repair runs on a card source only (otherwise the job
// reports WM_JOB_FAILED); the KML export by group on any source, each group's document at its
// request's path + ".kml".
bool PZ_RepairByGroup(const void* ignored, const GroupJobRequest* requests, uint32_t count, uint32_t option);
bool PZ_KMLByGroup(const void* ignored, const GroupJobRequest* requests, uint32_t count, uint32_t option);
// The KML export of those blocks of the card's GPS log, one document a day at outputPath +
// "Gps_LogYYYYMMDD.kml". The controller keeps the request and a copy of the blocks for the job.
// False, starting nothing, without g_pCtrl, with an empty output path or one longer than a request
// holds, or while a job is still held.
bool PZ_KMLByGPSLog(const std::string& outputPath, std::vector<GPSLOG_LIST> blocks);

// Card tools (PZCardTools.cpp): the card writer's operations on ctrl's m_DiskSystem, with their results
// (CDiskSystemResult.h names the codes); -1 or false without a controller. The tool box runs the
// format, the plain FAT32 format and the speed test on worker threads, one card operation at a time.
bool PZ_FormatCard(PZCtrl* ctrl, const std::string& drive, const uint8_t* pcArea, uint32_t size,
                   FormatProgressCB callback, void* context, int* error);
bool PZ_FormatFAT32(PZCtrl* ctrl, const std::string& drive, FormatProgressCB callback, void* context);
int PZ_CheckPassword(PZCtrl* ctrl, const std::string& drive, const std::string& password);
int PZ_ChangePassword(PZCtrl* ctrl, const std::string& drive, const std::string& oldPassword,
                      const std::string& newPassword);
int PZ_WriteFirmware(PZCtrl* ctrl, const std::string& drive, const uint8_t* image, uint32_t size, uint32_t checksum1,
                     uint32_t checksum2, uint32_t slotMiB);
int PZ_WriteDeviceSettings(PZCtrl* ctrl, const std::string& drive, uint8_t resolution, uint8_t frameRate,
                           uint8_t tvOut, uint8_t microphone, uint8_t levelX, uint8_t levelY, uint8_t levelZ);
int PZ_WriteTimeZone(PZCtrl* ctrl, const std::string& drive, int hours);
int PZ_SpeedTest(PZCtrl* ctrl, const std::string& drive, FormatProgressCB callback, void* context);
