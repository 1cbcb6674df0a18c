// The media controller: stands between the windows and the outputs. For each of the two video views it
// owns a frame pacer, a video and an audio frame queue, a video context and an audio context; it holds
// the window that receives the engine's messages, the presentation settings that the play thread reads
// for every frame, the pending snapshot request, the card writer behind the card tools and the slot of
// the group job.
//
// Fields that the UI thread writes and the play thread reads for every frame are atomics: a frame sees
// either the old or the new value of each, never a torn one. The title text is a copy the controller
// owns, handed to the drawing thread under a lock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ctrl/DisplayMode.h"
#include "engine/jobs/CSourceBoxCtx.h"
#include "engine/jobs/kml/GpsLogList.h"
#include "platform/Color.h"
#include "engine/snapshot/SnapshotOutcome.h"
#include "platform/Message.h"
#include "platform/Trace.h"
#include "storage/cardwriter/CDiskSystem.h"

class CFpsCtrl;
class CVideoCtx;
class CAudioCtx;
class CVBuffer2;
class CABuffer2;
struct AVFrame;
struct _frame_t;
struct LOGFONT;
namespace platform {
class VideoView;
struct SurfaceDC;
}

constexpr int kVideoChannels = 2;

// Speed codes of the play speed, as the controller keeps them for the speed label.
constexpr uint32_t kSpeedCodeNormal = 1;

// What the controller gives each channel's frame queues and pacer when it makes them.
constexpr uint32_t kVideoQueueLimit = 3600;  // descriptors a video queue holds
constexpr float kPacerFps = 30.0f;

// The source address of a card: "car2://" and the drive's device number.
constexpr const char* kCardScheme = "car2";
constexpr size_t kSourceArgMax = 259;  // bytes of the part after "://" that are kept

// Waited before the group job is closed (StopJob, SetSource).
constexpr unsigned kJobStopDelayMs = 100;

// The title drawn onto the frames of a channel: a copy of the text the window handed over.
struct TitleText {
  bool show = false;
  int32_t x = 0, y = 0;  // position in the picture, in pixels
  std::string text;      // UTF-8, at most length characters of what was given
  int32_t length = 0;    // characters
  platform::COLORREF colour = 0;
  int32_t outline = 0;   // width in pixels of the black outline
};

class PZCtrl {
 public:
  // Opens the diagnostics log when the setting names one and no log is open yet, and fills the
  // display-device list when it is still empty.
  PZCtrl();
  // Stops the group job (joined) and deletes the per-channel objects, channel 0 first: pacer, video
  // context, audio context, video queue, audio queue.
  virtual ~PZCtrl();
  PZCtrl(const PZCtrl&) = delete;
  PZCtrl& operator=(const PZCtrl&) = delete;

  // The per-channel objects, each only when it does not exist yet, for the windows of SetVideoWindows.
  // False when one could not be made (the ones made so far stay); a context whose presentation or
  // sound set-up fails does not fail it.
  bool Create();

  // Stored only: contexts that exist keep the windows they were made with.
  void SetVideoWindows(platform::VideoView* first, platform::VideoView* second);

  // Every engine message to the main window goes through these, with this controller as wParam.
  bool PostMessage(uint32_t message, intptr_t lParam, std::unique_ptr<platform::MessagePayload> payload = nullptr);
  // Waits for the answer, or gives up when stop() becomes true (a job that is told to stop).
  std::optional<intptr_t> SendMessage(uint32_t message, intptr_t lParam, const std::function<bool()>& stop);
  // The same with the group job's own stop test: a send from a job that StopJob is stopping gives up
  // instead of waiting for a UI thread that waits for the job.
  std::optional<intptr_t> SendMessage(uint32_t message, intptr_t lParam);

  // Closes the group job first (as StopJob), then keeps the address with white space removed at both
  // ends; 1 when its scheme is "car2" (exactly), else 0.
  uint32_t SetSource(const std::string& address);
  // The part of m_strSource after the first "://" into m_szSourceArg; 1 for a card address.
  uint32_t ParseSource();
  // Waits 100 ms, then stops the group job's thread and closes its card device. Safe without a job.
  void StopJob();
  // StopJob, and then a job thread that outlived its wait (a read stuck on a pulled card, a long frame
  // encode) is waited for without limit: what the job reads may go once this returns.
  void EndJob();
  // True from StopJob's start until the job has been closed: the job's stop test.
  bool JobStopping() const { return m_bJobStopping.load(); }
  // The volume path ("\\.\X:" on the original platform) of the opened card, for the card jobs.
  void SetVolumePath(const std::string& volume);
  std::string GetVolumePath() const;

  // The channel's last volume (hundredths of a decibel) and the process-wide renderer's volume: there
  // is one renderer, whichever the channel.
  bool SetVolume(int channel, int32_t volume);
  void SetDisplayMode(int mode);  // then both channels repaint
  void SetRotate180(bool on) { m_bRotate180 = on ? 1 : 0; }
  void SetRatioMode(bool on) { m_bRatio = on ? 1 : 0; }
  void SetSpeedCode(int code) { m_nSpeedCode = static_cast<uint32_t>(code); }
  void RepaintVideo();
  // The first channel's title; the text is copied (at most length characters of it).
  void SetTitleText(int x, int y, const std::string& text, int length, platform::COLORREF colour, int outline,
                    bool show);
  // A snapshot of a channel's title for the thread that draws it.
  std::shared_ptr<const TitleText> Title(int channel) const;
  // Two words nothing reads; kept as the windows hand them over.
  void SetCtrlWords(uint32_t first, uint32_t second);

  // The frame-drawing hook: a video context calls it for every picture it presents (and SnapshotNow for
  // the stored one) inside its lock, with the surface's device context, the frame descriptor, the speed
  // code, the decoded frame's size and the decoded picture (see DrawHookReadsPicture). It serves a
  // pending snapshot request, then draws the snapshot message, the speed label and the title text.
  virtual void OnDrawFrame(int channel, platform::SurfaceDC* dc, const _frame_t* frame, uint32_t speedCode, int width,
                           int height, AVFrame* picture);
  // Whether OnDrawFrame reads the decoded picture. The controller's own drawing does not (a snapshot
  // decodes its frame afresh), so it is given none (null), and a field frame's date stamp is drawn on a
  // copy of only the rows it covers rather than on a copy of the whole picture; a hook that reads the
  // picture says so and is given it stamped, as shown.
  virtual bool DrawHookReadsPicture() const { return false; }
  // Whether this frame's OnDrawFrame on the channel reads or draws on the surface: serving a snapshot
  // (its capture reads the surface), or drawing the snapshot message, the speed label or the title. A
  // frame whose hook does neither is scaled straight into the view where that presents the same
  // picture, and the surface is brought up to date only when it is read again; a hook that reads or
  // draws on the surface in ways of its own says so.
  virtual bool DrawHookUsesSurface(int channel) const;

  // Snapshots. A request names a file (name mode 0) or a folder ending in a separator (other modes);
  // 0 when refused: an empty path, or a request still pending. The video contexts serve it at once
  // from their stored frames, else the next presented frame does; one frame file is written per
  // request, whichever channel serves it.
  uint32_t TakeSnapshot(uint32_t nameMode, uint32_t value, platform::COLORREF colour, const std::string& path);
  // The screen capture of the surface, then the frame file; 1 when the frame file was written, 0 when
  // not. name receives the frame file's name.
  int OnSnapShoting(int channel, platform::SurfaceDC* dc, const _frame_t* frame, std::string* name, int width,
                    int height, AVFrame* picture);
  // Text in colour with a black outline outline pixels wide, in the font, turned with the picture when
  // the video is presented turned.
  void DrawOutlinedText(platform::SurfaceDC* dc, const LOGFONT& font, int x, int y, std::string_view text,
                        platform::COLORREF colour, int outline);
  // Ends the snapshot message (a recording opened or closed).
  void ResetSnapshotMessage();
  SnapshotOutcome LastSnapshot() const;

  // Per-channel objects (null until created).
  std::array<CFpsCtrl*, kVideoChannels> m_pFpsCtrl{};
  std::array<CVideoCtx*, kVideoChannels> m_pVideoCtx{};
  std::array<CAudioCtx*, kVideoChannels> m_pAudioCtx{};
  std::array<CVBuffer2*, kVideoChannels> m_pVBuf{};
  std::array<CABuffer2*, kVideoChannels> m_pABuf{};

  CDiskSystem m_DiskSystem;  // the card writer behind the card tools

  std::array<platform::VideoView*, kVideoChannels> m_hVideoWnd{};
  // Read by the play, card-watch and job threads when they post.
  std::atomic<platform::HWND> m_hNotifyWnd{nullptr};
  std::atomic<platform::HWND> m_hOwnerWnd{nullptr};

  // Constants of the build: nothing changes them after construction.
  uint32_t m_nDDrawDevice = 0;
  uint32_t m_nFontSize = 168;  // tenths of a point
  float m_fFps = kPacerFps;
  uint32_t m_bOverlayAllowed = 0;
  uint32_t m_bScreenSizeSurface = 1;
  uint32_t m_nVBufLimit = kVideoQueueLimit;
  int32_t m_nBrightness = 0;
  int32_t m_nContrast = 65536;    // 16.16 fixed point
  int32_t m_nSaturation = 65536;  // 16.16 fixed point
  uint8_t m_bShowVideo = 1;

  // Written by the video context for the last presented frame.
  std::atomic<uint32_t> m_nBoxWidth{0}, m_nBoxHeight{0};
  std::atomic<uint32_t> m_nOutWidth{0}, m_nOutHeight{0};

  // Presentation settings, written by the UI thread and read by the play thread.
  std::atomic<uint32_t> m_nSpeedCode{kSpeedCodeNormal};
  std::atomic<uint32_t> m_nDisplayMode{kDisplayBoth};
  std::atomic<uint8_t> m_bRotate180{0};
  std::atomic<uint8_t> m_bRatio{0};

  // Snapshot request and message.
  std::array<std::atomic<uint32_t>, kVideoChannels> m_bSnapPending{};
  std::atomic<uint32_t> m_nSnapNameMode{0};
  std::atomic<uint32_t> m_nSnapValue{0};
  std::atomic<platform::COLORREF> m_clrSnap{platform::RGB(0, 255, 0)};
  std::atomic<uint32_t> m_nSnapCountdown{0};
  std::atomic<uint32_t> m_nSnapMsgFrames{0};
  std::atomic<uint8_t> m_bSnapMsg{0};

  std::array<std::atomic<int32_t>, kVideoChannels> m_lVolume{};  // hundredths of a decibel
  std::atomic<uint32_t> m_nJobOption{0};
  std::array<uint32_t, 2> m_nCtrlWords{};

  // Source address and the part after "://" (for a card "car2://%d" with the drive's device number).
  std::string m_strSource;
  std::string m_szSourceArg;

  // ---- group jobs (PZCtrlJobs.cpp)
  // Starts job (an AVI_EVENT_ code) over the requests on the job thread; true when it started. Refused,
  // with nothing changed, for no requests, an empty output path in the first one, or a job still held.
  // The caller keeps the requests until WM_JOB_FINISHED or WM_JOB_FAILED.
  bool BackupFATByGroup(const GroupJobRequest* requests, uint32_t count, uint32_t job, uint32_t option);
  // The same over a request block the job context releases once the job is closed.
  bool BackupFATByGroup(std::unique_ptr<GroupJobRequest[]> requests, uint32_t count, uint32_t job, uint32_t option);

  // The blocks of the card's GPS log that the KML export by GPS log writes; set only while no job is
  // held, read by that job.
  std::vector<GPSLOG_LIST> m_GpsLogBlocks;
  CSourceBoxCtx* m_pJob = nullptr;  // the job context once a job was asked for

 private:
  bool ClaimSnapshot(int channel);
  void FinishSnapshot(int result, std::string name);
  void DrawSnapshotMessage(platform::SurfaceDC* dc, int width);
  void DrawSpeedLabel(platform::SurfaceDC* dc, uint32_t speedCode);
  void DrawTitle(platform::SurfaceDC* dc);
  std::string SnapPath() const;

  // The request's path, the message text and what the last request wrote: set on the UI thread, read
  // by the hooks of both channels.
  mutable std::mutex m_snapLock;
  std::string m_strSnapPath;
  std::string m_strSnapMsg;
  bool m_bSnapServing = false;
  SnapshotOutcome m_lastSnapshot;

  // Closes the job context (PZCtrlJobs.cpp): the job is stopped and waited for up to 10 s, and its card
  // device closed. A thread that outlives the wait is joined by the context before it goes.
  void CloseJob();

  std::atomic<bool> m_bJobStopping{false};
  mutable std::mutex m_volumePathLock;
  std::string m_strVolumePath;
  mutable std::mutex m_titleLock;
  std::array<std::shared_ptr<const TitleText>, kVideoChannels> m_Title;

 public:
  // Last, so that it goes first: a job thread that outlived StopJob is joined before any field it reads
  // (the notify window, the job option, the volume path) is gone.
  CSourceBoxCtx m_JobCtx{this};
};

// The media controller's trace lines.
#define PZCtrlTrace(...) KRB_TRACE(__VA_ARGS__)
