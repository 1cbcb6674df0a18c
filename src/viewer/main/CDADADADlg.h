// The main window: a skinned dialog that lives for the whole program. Its work is split by concern:
// CDADADADlg.cpp (construction, initialisation, system messages, painting, destruction),
// DADADADlgTemplate.cpp (its controls and their first places), DADADADlgSource.cpp (opening a card,
// a folder or files), DADADADlgTable.cpp (the table of recordings, the grid and the list),
// DADADADlgSettings.cpp (the settings file), DADADADlgStates.cpp (control states, closing a source,
// the group jobs' feedback), DADADADlgPlayback.cpp (the commands), DADADADlgStepping.cpp (the timers
// and the speed stepping), DADADADlgViews.cpp (view size, channels, ratio, rotation),
// DADADADlgMessages.cpp (the engine's and the sliders' messages, the per-frame update),
// DADADADlgJobs.cpp (the group jobs from the ticked groups and the double click that plays a group),
// DADADADlgCsv.cpp (the CSV list of the table), DADADADlgSnapshot.cpp (the snapshot command); the
// layout objects are in viewer/layout. The side windows (the GPS panel, the map and acceleration
// windows, the update check) plug in where the initialisation leaves their steps out.
#pragma once

#include <sys/types.h>

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/skin/CVxSkinDialog.h"
#include "controls/static/CColorCStatic.h"
#include "controls/static/CInfoView.h"
#include "controls/static/CStaticCheck.h"
#include "engine/ctrl/GpsValEntry.h"
#include "engine/jobs/GroupJobRequest.h"
#include "engine/jobs/kml/GpsLogList.h"
#include "engine/sidedata/CUserData.h"
#include "platform/Message.h"
#include "storage/recorder/RecorderData.h"
#include "toolbox/SideWindowHost.h"
#include "toolbox/ToolBoxHost.h"
#include "toolbox/map/CGoogleMapDlg.h"
#include "viewer/layout/CheckLabel.h"
#include "viewer/layout/CObjLayout.h"
#include "viewer/layout/UiSetRecord.h"
#include "viewer/settings/SettingsFile.h"
#include "viewer/source/CSourcegetDlg.h"
#include "viewer/source/SourceDialogHost.h"
#include "viewer/state/ViewerState.h"
#include "viewer/table/FileTable.h"
#include "viewer/timers/TimerBackend.h"

class PZCtrl;
class MediaPlayCtrl;
class QCheckBox;
class QLabel;
class QPainter;

namespace toolbox {
class CGSensor;
class CUpdateCheck;
}  // namespace toolbox

namespace controls {
class CVxSkinButton;
class CBitmapSlider;
class CColorListCtrl;
class CTextProgressCtrl;
class CLabelHyperLink;
class CWaitDialog;
}  // namespace controls

namespace viewer {

class CGridCtrl;
struct TableBuildJob;

// Marks a fix empty: no frame, not valid, every value -1.
void ClearGpsValEntry(_GpsValEntry* fix);

// The callback the engine asks about recordings: id 1 keeps a recording whose header carries the
// build's owner id; every other question (id 0: a key for an enciphered recording) gets none.
void* PlayerEventCB(uint32_t id, void* request, void* context);

// Sent by the table build's worker with the built table (payload FileTable); the UI thread takes it.
constexpr uint32_t WM_FILE_TABLE_BUILT = platform::WM_USER + 7100;
// WM_SYSCOMMAND and the About item's command.
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uintptr_t IDM_ABOUTBOX = 0x0010;

// The slots of the controller table.
constexpr size_t kControllerSlots = 1024;

// Control ids of the main window.
enum MainControlId : int {
  IDC_FILE_LIST = 1034, IDC_GRID = 1033, IDC_VIEW1 = 1078, IDC_VIEW2 = 1079, IDC_OPEN = 32786,
  IDC_STOP = 1001, IDC_PLAY = 1002, IDC_SAVE = 1003, IDC_SNAPSHOT = 1004, IDC_BACKWARD = 1095,
  IDC_FORWARD = 1096, IDC_SLOW = 1031, IDC_FRAME_BACK = 1127, IDC_NEXT = 1012, IDC_PREVIOUS = 1013,
  IDC_TOOLBOX = 1014, IDC_MINIMISE = 1015, IDC_EXIT = 1011, IDC_VIEW_SIZE = 1000, IDC_PROGRESS = 1010,
  IDC_POSITION = 1088, IDC_VOLUME = 1090, IDC_LINK = 1136, IDC_INFO = 1160, IDC_SELECT_ALL = 1032,
  IDC_RUNTIME_FIRST = 1112, IDC_TEXT_FIELD = 300,
};
// The run-time command buttons (1127 is also the dialog's own frame-back button).
enum RunTimeId : int {
  IDC_DELETE = 1112, IDC_UNLOCK = 1113, IDC_GRAPH_BUTTON = 1114, IDC_MAP_BUTTON = 1115, IDC_VIEW_MODE0 = 1116,
  IDC_VIEW_MODE1 = 1117, IDC_VIEW_MODE2 = 1118, IDC_SPEED_MILES = 1119, IDC_SPEED_KMH = 1120, IDC_REPAIR = 1121,
  IDC_MAP_ITEM = 1122, IDC_GRAPH_ITEM = 1123, IDC_KML = 1124, IDC_CSV = 1125, IDC_ROTATE = 1126, IDC_REPEAT = 1127,
  IDC_RUNTIME_END = 1128,
};
constexpr int kRunTimeButtons = kRunTimeButtonCount;
// The index of a run-time button among the sixteen.
constexpr int RunTimeIndex(int id) { return id - int(IDC_RUNTIME_FIRST); }

// The window timers.
enum MainTimerId : int {
  kTimerBackward = 0, kTimerForward = 1, kTimerSlow = 2, kTimerRelayout = 3, kTimerGpsTimeout = 4,
};
// The menu and command ids of the side windows and the channels (the video view's menu).
constexpr int ID_MENU_RATIO = 32822;

class CDADADADlg : public controls::CVxSkinDialog,
                   public controls::VideoViewOwner,
                   public controls::InfoViewSource,
                   public toolbox::SideWindowHost,
                   public toolbox::ToolBoxHost,
                   public SourceDialogHost {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 102;
  static const controls::DialogTemplate& Template();

  explicit CDADADADlg(QWidget* parent = nullptr);
  ~CDADADADlg() override;

  // The initialisation, run once before the window is first shown (DoModal runs it).
  bool OnInitDialog();
  int DoModal();

  // ---- life cycle and system messages
  void OnSysCommand(uintptr_t command);
  void OnDestroy();
  void OnCardRemoved();
  void FitToScreen();
  void UpdateLangText();
  bool PreTranslateKey(int key);  // true: swallowed

  // ---- opening a source
  void OpenSource(bool silent);
  void OpenCardAtStartup();
  void OnBnClickedOpen() override;
  void OnDropFiles(const std::vector<std::string>& paths);
  void AddSourceController(int* slot, const std::string& address);
  void ScanAndOpenAtStartup();

  // ---- the table of recordings, grid and list
  // On the wait dialog's worker.
  int BuildFileTable(TableBuildJob& job);
  // Runs the build under a wait dialog with the tool box button disabled, then fills the grid.
  int RunTableBuild();
  void SetGridDate();
  void CheckGridFileIndx(int row);
  void UpdateGridScroll(int row, bool setFocus);
  void UpdateFileFocus(bool advance);
  int SelectAndOpen(bool stopFirst, int previousRow);
  void OnLButtonDownGrid();
  void OnLDButtonDownGrid();
  void OnClickFileList();
  void OnCheckAllGroups();
  void OnFileListItemChanged();
  void OnJobFinished();
  std::string GetCheckedSize() const;
  int CurrentGroup() const override;

  // ---- group jobs, CSV export and snapshots
  // Runs the command when id is Save, Snapshot (button or menu), Delete, UnLock, Repair Video, KML or
  // CSV; false for any other id.
  bool OnJobCommand(int id);
  void OnBnClickedSave();
  void OnExportKml();
  void OnDeleteGroups();
  void OnUnlock();
  void OnRepairVideo();
  void OnExportCsv();
  void OnSnapshot();
  void OnDblclkFileList();
  // Requests from the ticked groups, then the job; false when the job did not start (the window is
  // then back in its state before the job, and the user is told).
  bool SaveGroups();
  bool DeleteGroups();
  bool UnlockGroups();
  bool RepairGroups();
  bool KmlGroups();
  // The backup dialog's start of job, on the requests it placed in the viewer state's m_pJobRequests.
  bool StartGroupJob(GroupJob job, int groupCount, double total) override;
  // The request array of a job being started: any job still held is closed first, since it may
  // still read the old array; then count empty requests.
  std::vector<GroupJobRequest>& NewJobRequests(size_t count) override;

  // ---- the tool box (DADADADlgToolBox.cpp): runs it modally; after a format the program ends
  void OnBnClickedToolBox();

  // ---- settings
  void LoadSettings();
  std::string SelectCsvFolder();

  // ---- control states, closing a source, job feedback
  void SetUIState(int state, int flag = 0);
  void EnableSideAndViews(bool on);
  void CloseSource() override;
  void OnJobProgress();
  // -9 and -10 end the job with their box; the KML failure names its document (file) and then ends the
  // job as WM_JOB_FINISHED does; other codes change nothing.
  void OnJobFailed(int code, const std::string* file = nullptr);
  void OnRepairDone();
  // The bar at its end when a job reports it is done, whatever its steps added up to.
  void ShowJobProgressEnd();
  void OnJobStarted();
  bool ExportKmlByGpsLog(std::vector<GPSLOG_LIST> blocks);

  // ---- playback commands
  void OnBnClickedPlay();
  void OnBnClickedStop();
  void OnBnClickedFast() { SetStepMode(1); }
  void OnBnClickedRewind() { SetStepMode(2); }
  void OnBnClickedSlow() { SetStepMode(3); }
  void OnBnClickedNext();
  void OnBnClickedPrev();
  void OnBnClickedFrameBack();
  void OnButtonRange(int id);
  void UpdatePlayButton();
  void SetPaused(bool paused);
  void ChangeFileRow(int formerRow);
  int PlayIndex(int index);
  int GetCurrentGroup() const { return CurrentGroup(); }

  // ---- stepping and timers
  void SetStepMode(int direction);
  void ResetStepMode(bool clear);
  void OnTimer(int id);
  void SetTimer(int id, int intervalMs);
  void KillTimer(int id);
  bool TimerRunning(int id) const;
  int TimerInterval(int id) const;
  void StopStepTimers();
  // The window's timers from now on (tests give timers that move only when told to).
  void SetTimerBackend(std::unique_ptr<TimerBackend> backend);

  // ---- views
  void OnBnClickedViewSize();
  void OnChannelCh1();
  void OnChannelCh2();
  void OnChannelCh1Ch2();
  void OnViewSizeChange(int mode);
  void OnRatio();
  void OnRotate180();
  void NextDisplayMode();
  void Relayout(bool dock) { m_layout.Relayout(dock); }
  CObjLayout& Layout() { return m_layout; }

  // ---- engine messages, position and sliders
  void OnPlayEnd();
  void OnPlayNext(int index);
  void OnPlayPauseRequest(intptr_t request);
  void OnEnableFileList();
  void OnDisableFileList();
  void OnPlayPos(int frame);
  void OnFileOpened(int frameCount);
  void OnFileInfo();
  // The last frame and the slider's range of list entry index, from the table.
  void TakeLengthOfRecording(int index);
  void UpdateFramePos(int frame);
  void UpdateOverlayPos();
  void DrawTimeStrip();
  std::string DrawTimeText() const;
  void OnSliderDown(int id, int position);
  void OnSliderMoving(int id, int position);
  void OnSliderMoved(int id, int position);
  int MoveToFilePos(int group, int row, int frame);

  // ---- what the layout, the host interfaces and tests read
  PZCtrl* FirstController() const override { return m_pCtrl[0]; }
  MediaPlayCtrl* Player() const override { return m_pPlayer; }
  const QFont& TextFont() const override { return m_fontText; }
  CGridCtrl* Grid() const { return m_grid; }
  controls::CColorListCtrl* FileList() const { return m_list; }
  controls::CVxSkinButton* Button(int id) const;
  const std::vector<GridFileInfo>& Table() const { return m_state.m_table; }
  controls::CVxSkinButton* RunTimeButton(int index) const {
    return index >= 0 && index < kRunTimeButtons ? m_runTime[size_t(index)] : nullptr;
  }
  controls::CColorCStatic* View(int channel) const { return m_view[size_t(channel & 1)]; }
  controls::CTextProgressCtrl* Progress() const { return m_progress; }
  controls::CBitmapSlider* PositionSlider() const { return m_position; }
  controls::CBitmapSlider* VolumeSlider() const { return m_volume; }
  QLabel* VolumeIcon() const { return m_volumeIcon; }
  QWidget* Link() const;
  controls::CInfoView* InfoView() const { return m_info; }
  // The side windows as the layout places them (null while they do not exist), and whether the map
  // panel has ever been on; the side windows set them.
  QWidget* MapWindowWidget() const { return m_pMapWidget; }
  QWidget* GSensorWindowWidget() const { return m_pGSensorWidget; }
  bool MapPanelOn() const { return m_bMapPanelOn; }
  // After the layout placed an existing map window.
  void OnMapLaidOut();
  // The frame rate of a table row (from 1); 0 without one.
  int FpsOfRow(int row) const;
  int RowCount() const;

  // ---- side windows: the map window and the acceleration graph (DADADADlgSideWindows.cpp), the GPS
  // panel and the heading indicator (DADADADlgGpsPanel.cpp)
  void CreateMapWindow();
  void DeleteSideWindows();
  void ShowGoogleMap(int mode) override;
  void OnGoogleMap() override;
  void SetMapSelect(int choice) override;
  void SetShowInfo(int showInfo) override;
  void ShowGSensor(int mode);
  void OnGSensor();
  void RefreshMapAndGSensor(bool startsAtBeginning, bool freePosition, bool drawTracks, bool reloadGps) override;
  void SetFramePos(int frame) override;
  void LoadUserData() override;
  void SetHasGpsData(bool has) override;
  int OnDockWindow(int dialogId);
  void OnGPSData(const _GpsValEntry& fix);
  void OnGpsClear();
  void OnGSensorData(const std::vector<GSENSOR_VALENTRY>& samples);
  void OnGSensorInfo(const GSENSOR_INFO& info);
  // The side windows' part of the engine's messages and of the commands; false: not theirs.
  bool OnSideWindowMessage(const platform::Message& message);
  bool OnSideWindowCommand(int id);
  // The side windows' part of a new frame position (the graph's cursor at the slider's pixel x).
  void MoveGraphCursor(int sliderPixelX, int frame);
  void StartUpdateCheck();
  // The map window with a track hidden and shown again, when it is shown.
  void ReshowMapTrack();
  // A recording or source is being opened: the graph's data is not ready, the map page is ready.
  void ResetSideWindowsForOpening();
  // Leaving view mode 0: the graph made again when it was on, the map shown again when it was on.
  void ShowSideWindowsForViewMode();
  void LoadOfflineMapPicture();
  void PaintMapPlaceholder(QPainter& painter);
  void CreateTextField();
  // The three GPS labels blank, grey when they were lit, and the indicator off (a source closes).
  void ClearGpsLabels();
  void CreateGpsPanel();
  void CreateHeadingIndicator();
  void ShowHeading(const _GpsValEntry& fix);
  void ShowGPSText(const _GpsValEntry& fix) override;
  void ShowGPSFix(const _GpsValEntry& fix) override;
  void SetGPSIndicator(bool on) override;
  toolbox::CGoogleMapDlg* MapWindow() const override { return m_pGoogleMap; }
  toolbox::CGSensor* GSensorWindow() const override { return m_pGSensor; }
  // The options the map window is made with (tests give a page and a checker of their own).
  void SetMapWindowOptions(std::function<toolbox::CGoogleMapDlg::Options()> options) {
    m_mapOptions = std::move(options);
  }
  uint32_t HeadingBitmap() const { return m_headingBitmap; }
  const CheckLabel& GpsLabel(int index) const { return m_gpsLabels[size_t(index % 3)]; }
  const std::string& UserText() const { return m_strUserText; }
  toolbox::CUpdateCheck* UpdateCheck() const { return m_updateCheck.get(); }
  // SideWindowHost
  std::vector<toolbox::MapRow> TableRows() const override;
  int CurrentRecordingIndex() const override { return m_state.m_nCurFileRow; }
  unsigned CurrentFps() const override { return unsigned(std::max(FpsOfRow(m_state.m_nCurFileRow), 0)); }
  int GridRowCount() const override { return RowCount(); }
  int ViewMode() const override { return m_nViewMode; }
  uint32_t SystemLanguageId() const override { return m_uiLanguage; }
  bool MoveToCrashPoint(int group, int recording, int frame) override;
  void OnGpsLoaded(bool hasFixes) override;
  void SetCurrentGpsFix(const _GpsValEntry& fix) override { m_gpsFix = fix; }
  void ShowMapPlaceholder(bool show) override;
  toolbox::CrashMarkFlags MarkFlags() const override;
  toolbox::UserDataEntry UserDataEntryAt(int index) const override;
  void SetAccelTexts(const std::string& x, const std::string& y, const std::string& z) override;
  int PositionSliderPos() const override;
  int GraphCursorX() const override;

  // VideoViewOwner
  QWidget* MainWindow() override { return this; }
  bool IsFullScreen() const override { return m_bFullScreen; }
  void SetFullScreen(bool on) override { m_bFullScreen = on; }
  int CurrentRecordingNumber() const override { return m_state.m_nCurFileRow; }
  bool IsPaused() const override { return m_bPaused; }
  bool AspectFlag() const override { return m_bRatio; }
  int UiState() const override { return m_nUiState; }
  void ReplaceOnScreenText() override { UpdateOverlayPos(); }
  void ReturnToViewMode() override;
  void RepaintVideo() override;
  // InfoViewSource
  bool GpsIndicatorOn() const override { return m_nGpsIndicator != 0; }
  int64_t RecordingStart(int row) const override;
  int RecordingFps(int row) const override;
  int CurrentFrame() const override { return m_state.m_nCurFrame; }

  // ToolBoxHost
  QRect MainWindowFrame() const override { return frameGeometry(); }
  QFont GridFont() const override;
  void RefreshLanguage() override;
  void PostAboutBox() override;
  void ExitAfterFormat() override;
  void StartRepair() override;
  // SourceDialogHost (and the viewer state's card fields)
  void ShowCurrentFramePos() override { UpdateFramePos(m_state.m_nCurFrame); }
  void ResetSourceControllers() override;
  void AddCardController(const std::string& address) override;

  // What the windows share: the tool box, the backup dialog and the source dialog are given it.
  ViewerState& State() { return m_state; }
  const ViewerState& State() const { return m_state; }

  // ---- members tests read (by role, as the window keeps them); what other windows share is m_state
  std::string m_strStartupFolder;
  std::pair<dev_t, ino_t> m_startupFolderId{};  // the folder itself, not only its path
  std::array<PZCtrl*, kControllerSlots> m_pCtrl{};
  int m_nCtrlCount = 0;
  int m_nSlot = 0;
  MediaPlayCtrl* m_pPlayer = nullptr;
  bool m_bPlayNextSkip = false;
  std::string m_strCardDrive;
  std::string m_strSourcePath;  // the source's path text; cleared when a build fails
  int m_nFileCount = 0;
  // The backup dialog while it runs: closing the source ends it.
  QPointer<QDialog> m_pBackUpDlg;
  // the table
  int m_nLastFileIdx = -1;
  bool m_bGridVertical = false;
  bool m_bGridHeaderSel = false;
  bool m_bJobRunning = false;
  bool m_bDeleteMode = false, m_bUnlockMode = false, m_bRepairRunning = false, m_bKmlMode = false;
  // the group job being started or running
  double m_dJobStep = 0.0;       // the progress bar's step per job unit
  bool m_bFirstProgress = false; // the next job progress message is the job's first
  int m_nJobGroupCount = 0;      // the backup dialog's request count
  // A KML job reports once as it starts and once for each group: its last group's report is its end.
  int m_nJobReportsToEnd = 0;    // 0: a job whose reports are not counted
  int m_nJobReports = 0;
  // The pause before a job starts, which lets the previous job's thread wind down; tests shorten it.
  int m_nJobStartPauseMs = 500;
  // the current GPS fix and the speed unit (0 km/h, 1 miles per hour) the snapshot's tags take
  _GpsValEntry m_gpsFix{};
  int m_nSpeedUnit = 0;
  std::string m_strDate, m_strTime;  // the information panel's date and time of the current row
  // playback
  bool m_bPaused = true;
  bool m_bFullScreen = false;
  bool m_bRatio = false;
  bool m_bRotate180 = false;
  bool m_bRepeat = false;
  int m_nStepMode = 0;
  int m_nSpeedCode = 1;
  std::string m_strSpeedText;  // drawn on the video: empty at normal speed
  int m_nPlayerSpeed = 4;      // the index last given to PZ_SetSpeed
  int m_nFirstFrame = 0;       // the position slider's range for the open recording
  int m_nLastFrame = 0;
  int m_nLastReportedFrame = 0;
  bool m_bSeekFlag = false;    // the window itself sought: the next position passes in any direction
  bool m_bDrag = false;        // the position slider is held
  bool m_bPausedBeforeDrag = false;
  bool m_bWasPlaying = false;  // a layout change paused playback and resumes it
  int m_nDisplayMode = 0;
  bool m_bGpsFixReceived = false;
  int m_nGpsRetry = 0;
  bool m_bHasGpsData = false;
  int m_nVolume = 10;
  int m_nUiState = -1;
  int m_nViewMode = 2;
  int m_nPrevViewMode = 2;
  int m_nGpsIndicator = 0;
  int m_nShowInfo = 0;
  // job feedback
  double m_dJobProgress = 0.0;
  int m_nRepairQuiet = 0;
  // layout
  int m_nCutX = 0, m_nCutY = 0;  // how much the window was cut to fit the screen
  int m_nScreenWidth = 0, m_nScreenHeight = 0;
  bool m_bSmallScreen = false;
  platform::COLORREF m_gridLineColour = 0xC0C0C0;
  platform::COLORREF m_gridBackground = 0xFFFFFF;
  platform::COLORREF m_listTextColour = 0x000000;
  QWidget* m_pMapWidget = nullptr;
  QWidget* m_pGSensorWidget = nullptr;
  bool m_bMapPanelOn = false;
  bool m_bGraphDataReady = true;  // both data parts of the graph window are there
  // the side windows
  toolbox::CGoogleMapDlg* m_pGoogleMap = nullptr;
  toolbox::CGSensor* m_pGSensor = nullptr;
  int m_nInfoState = 0;         // 0 or 5, with the show-info state: the indicator lights only at 5
  bool m_bGSensorEnabled = false;
  GSENSOR_INFO m_gsensorInfo{};  // the last description the player sent
  std::vector<GSENSOR_VALENTRY> m_gsensorSamples;  // a copy of the last samples, as many as it describes
  CUserData m_userData;
  std::string m_strUserText;
  bool m_bShowPlaceholder = false;  // the offline map picture where the map would be
  // settings
  std::string m_strCsvFolder;
  platform::LANGID m_uiLanguage = 0;

 protected:
  void WindowProc(const platform::Message& message) override;
  void OnPaint(QPainter& painter) override;
  bool OnEraseBkgnd(QPainter& painter) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  friend class MainWindowTemplate;
  void CreateTemplateControls();
  void CreateRunTimeButtons();
  void CreateFonts();
  void InitPositionSlider();
  void InitVolumeSlider();
  void InitListAndGrid();
  void OnExitSizeMove();
  void OnNotify(const platform::Message& message);
  void OnCommand(uint16_t id, uint16_t code);
  bool HeldDuringTableBuild(const platform::Message& message);
  void TakeBuiltTable(FileTable table);
  void EmptyTable();
  void ResetAfterJob();
  bool ListSourceOpen(bool atStartup);
  void PumpDroppingPlayNext();
  void OpenRowOfFocus(bool stopFirst);
  void ShowWarning(uint32_t textId);
  enum class GroupJobKind { Save, Delete, Unlock, Repair, Kml };
  bool RunGroupJob(GroupJobKind kind);
  bool KeepTickedGroups(bool repairable);
  bool BackupFolderReady();
  bool AnyGroupTicked() const;
  void UntickAllGroups();
  void DisableForCardJob();
  void ClearLockMark(int group);
  void AbandonJobStart();
  void RunBackupDialog(GroupJob job);
  // The save command; repair: the repair of the ticked repairable groups, or the backup dialog's.
  void RunSaveCommand(bool repair);
  void PauseBeforeJob() const;
  void CountJobReports(bool kml, int groups);
  void TagSnapshot(uint64_t servedBefore);
  void OnEngineMessage(const platform::Message& message);
  bool HasSource() const;
  void SeekTo(int frame);
  void PlayNormally();
  void MoveToNeighbour(bool next);
  void ChangeViewModeCommand(int mode);
  QRect TimeStripRect() const;
  void PaintTimeStrip(QPainter& painter);
  bool SliderMessageTaken(int id) const;
  void Mute();
  void RestoreVolume();
  void StepFrames(int timerId, bool (CDADADADlg::*stepHandler)(int), bool (CDADADADlg::*boundCheck)());
  bool StepToNextFile(int timerId);
  bool StepToPrevFile(int timerId);
  bool ClampToLastFrame();
  bool ClampToFirstFrame();
  void RestartStepping(int stepMode);
  void StartStepTimer(int timerId);
  void EndRepeat();
  void PauseForLayout();
  void ResumeAfterLayout();
  void ShowFrameAgain();
  void ResetAfterFailedJob();
  void EndJobOfClosedSource();
  int UiStateAfterJob() const;
  void OnRelayoutTimer();
  void OnGpsTimeout();

  ViewerState m_state;
  CObjLayout m_layout;
  UiSetRecord* m_p_ui_set;
  std::unique_ptr<TimerBackend> m_timers;
  bool m_bInitialised = false;
  bool m_bDestroyed = false;
  bool m_bDroppingPlayNext = false;  // the nested pump drops WM_PLAY_NEXT
  // While the table build runs, the window takes no command and no source change: the worker walks the
  // player's list, which only the UI thread changes. A card removal meanwhile is handled after it.
  bool m_bTableBuilding = false;
  bool m_bCardRemovedDuringBuild = false;
  bool m_bPlayWanted = false;
  QImage m_icon;
  QImage m_imageList;
  controls::CColorListCtrl* m_list = nullptr;
  CGridCtrl* m_grid = nullptr;
  std::array<controls::CColorCStatic*, 2> m_view{};
  controls::CTextProgressCtrl* m_progress = nullptr;
  controls::CBitmapSlider* m_position = nullptr;
  controls::CBitmapSlider* m_volume = nullptr;
  controls::CLabelHyperLink* m_link = nullptr;
  controls::CInfoView* m_info = nullptr;
  QCheckBox* m_selectAll = nullptr;
  QLabel* m_volumeIcon = nullptr;
  QLabel* m_smallIcon = nullptr;
  std::array<controls::CVxSkinButton*, kRunTimeButtons> m_runTime{};
  controls::CVxSkinButton* m_frameBack = nullptr;  // the dialog's own 1127, beside the run-time 1127
  controls::CStaticCheck m_checkAll;
  QFont m_fontText, m_fontLarge, m_fontSmall;
  QTimer m_moveSettled;  // the end of a move: the platform reports moves, not the end of one
  // the side windows and the GPS panel
  std::function<toolbox::CGoogleMapDlg::Options()> m_mapOptions;
  std::unique_ptr<toolbox::CUpdateCheck> m_updateCheck;
  std::string m_strMapSettingsPath;  // Default_Folder.ini as the map window and the update check read it
  std::array<CheckLabel, 3> m_gpsLabels;  // longitude, latitude, speed
  QLabel* m_gpsOff = nullptr;
  QLabel* m_gpsOn = nullptr;
  QLabel* m_heading = nullptr;
  QLabel* m_textField = nullptr;
  QImage m_offlineMap;
  uint32_t m_headingBitmap = 0;
  QFont m_fontGps;
};

}  // namespace viewer
