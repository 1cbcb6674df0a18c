// The main window: a skinned dialog that lives for the whole program. Its work is split by concern:
// CDADADADlg.cpp (construction, initialisation, system messages, painting, destruction),
// DADADADlgTemplate.cpp (its controls and their first places), DADADADlgSource.cpp (opening a card,
// a folder or files), DADADADlgTable.cpp (the table of recordings, the grid and the list),
// DADADADlgSettings.cpp (the settings file), DADADADlgStates.cpp (control states, closing a source),
// DADADADlgPlayback.cpp (the play and stop commands the opening uses), DADADADlgJobs.cpp (the group
// jobs from the ticked groups and the double click that plays a group), DADADADlgCsv.cpp (the CSV list
// of the table), DADADADlgSnapshot.cpp (the snapshot command). The side windows (the GPS
// panel, the map and acceleration windows, the update check) plug in where the initialisation
// leaves their steps out.
#pragma once

#include <sys/types.h>

#include <QFont>
#include <QImage>
#include <QTimer>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "controls/skin/CVxSkinDialog.h"
#include "controls/static/CColorCStatic.h"
#include "controls/static/CInfoView.h"
#include "controls/static/CStaticCheck.h"
#include "engine/ctrl/GpsValEntry.h"
#include "engine/jobs/GroupJobRequest.h"
#include "platform/Message.h"
#include "viewer/layout/UiSetRecord.h"
#include "viewer/settings/SettingsFile.h"
#include "viewer/source/CSourcegetDlg.h"
#include "viewer/table/FileTable.h"

class PZCtrl;
class MediaPlayCtrl;
class QCheckBox;
class QLabel;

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

// The callback the engine asks about recordings: id 1 keeps a recording whose header carries the
// build's owner id; every other question (id 0: a key for an enciphered recording) gets none.
void* PlayerEventCB(uint32_t id, void* request, void* context);

// The build's owner id: recordings whose header carries another one are not listed.
constexpr uint32_t kOwnerId = 0x4B52;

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
constexpr int kRunTimeButtons = 16;

class CDADADADlg : public controls::CVxSkinDialog,
                   public controls::VideoViewOwner,
                   public controls::InfoViewSource {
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
  bool CheckPasswordText(const std::string& text);
  void UpdateLangText();
  bool PreTranslateKey(int key);  // true: swallowed

  // ---- opening a source
  void OpenSource(bool silent);
  void OpenCardAtStartup();
  void OnBnClickedOpen();
  void OnDropFiles(const std::vector<std::string>& paths);
  void AddSourceController(int* slot, const std::string& address);
  void ScanAndOpenAtStartup();

  // ---- the table of recordings, grid and list
  // On the wait dialog's worker.
  int BuildFileTable(TableBuildJob& job);
  void CenterWaitDialog(controls::CWaitDialog& dialog);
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
  int CurrentGroup() const;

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
  // The backup dialog's start, on the requests it placed in m_pJobRequests (the flag is not used).
  bool StartGroupJob(bool flag, int groupCount, double total);
  // The request array of a job being started: any job still held is closed first, since it may
  // still read the old array; then count empty requests.
  std::vector<GroupJobRequest>& NewJobRequests(size_t count);

  // ---- settings
  void LoadSettings();
  bool Get_FolderPath();
  std::string SelectCsvFolder();

  // ---- states and playback used here
  void SetUIState(int state, int flag = 0);
  void EnableSideAndViews(bool on);
  void CloseSource();
  void OnBnClickedPlay();
  void OnBnClickedStop();
  void UpdatePlayButton();
  void UpdateFramePos(int frame);

  // ---- what other windows read
  PZCtrl* FirstController() const { return m_pCtrl[0]; }
  MediaPlayCtrl* Player() const { return m_pPlayer; }
  const QFont& TextFont() const { return m_fontText; }
  CGridCtrl* Grid() const { return m_grid; }
  controls::CColorListCtrl* FileList() const { return m_list; }
  controls::CVxSkinButton* Button(int id) const;
  const std::vector<GridFileInfo>& Table() const { return m_table; }

  // VideoViewOwner
  QWidget* MainWindow() override { return this; }
  bool IsFullScreen() const override { return m_bFullScreen; }
  void SetFullScreen(bool on) override { m_bFullScreen = on; }
  int CurrentRecordingNumber() const override { return m_nCurFileRow; }
  bool IsPaused() const override { return m_bPaused; }
  bool AspectFlag() const override { return m_bRatio; }
  int UiState() const override { return m_nUiState; }
  void ReplaceOnScreenText() override {}
  void ReturnToViewMode() override {}
  void RepaintVideo() override;
  // InfoViewSource
  bool GpsIndicatorOn() const override { return m_nGpsIndicator != 0; }
  int64_t RecordingStart(int row) const override;
  int RecordingFps(int row) const override;
  int CurrentFrame() const override { return m_nCurFrame; }

  // ---- members other windows and tests read (by role, as the window keeps them)
  std::string m_strStartupFolder;
  std::pair<dev_t, ino_t> m_startupFolderId{};  // the folder itself, not only its path
  std::array<PZCtrl*, kControllerSlots> m_pCtrl{};
  int m_nCtrlCount = 0;
  int m_nSlot = 0;
  MediaPlayCtrl* m_pPlayer = nullptr;
  char m_cSourceKind = kSourceCard;
  STRUCT_SOURCE m_source;
  std::vector<std::string> m_driveList;  // the chosen card's root as the only entry
  std::string m_strPassword;             // the saved password of the open card
  bool m_bPasswordOK = false;
  bool m_bPasswordNeeded = false;
  bool m_bBusy = false;
  bool m_bPlayNextSkip = false;
  std::string m_strVolumePath;
  std::string m_strFilePath;
  std::string m_strFolderPath;
  std::vector<std::string> m_pathList;
  std::string m_strCardDrive;
  std::string m_strSourcePath;  // the source's path text; cleared when a build fails
  int m_nFileCount = 0;
  // the table
  std::vector<GridFileInfo> m_table;
  int m_nLastFileIdx = -1;
  int m_nCurFileRow = 0;
  int m_nCurGroup = -1;
  bool m_bGridVertical = false;
  bool m_bGridHeaderSel = false;
  bool m_bJobRunning = false;
  bool m_bDeleteMode = false, m_bUnlockMode = false, m_bRepairRunning = false, m_bKmlMode = false;
  int m_nReselectRow = 0;
  // the group job being started or running
  std::vector<GroupJobRequest> m_pJobRequests;  // kept until the job's end
  std::string m_strJobPath;
  double m_dJobStep = 0.0;       // the progress bar's step per job unit
  bool m_bFirstProgress = false; // the next job progress message is the job's first
  bool m_bRepairMode = false;    // the save command repairs instead while the tool box's repair runs it
  int m_nJobGroupCount = 0;      // the backup dialog's request count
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
  int m_nCurFrame = -1;
  int m_nVolume = 10;
  int m_nUiState = -1;
  int m_nViewMode = 2;
  int m_nGpsIndicator = 0;
  int m_nShowInfo = 0;
  // settings
  MainSettings m_settings;
  std::string m_strCsvFolder;
  bool m_bFolderChosen = false;
  LANGID m_uiLanguage = 0;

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
  void PlaceControls();
  void CreateRunTimeButtons();
  void CreateFonts();
  void InitPositionSlider();
  void InitVolumeSlider();
  void InitListAndGrid();
  void OnExitSizeMove();
  void OnNotify(const platform::Message& message);
  void OnCommand(uint16_t id, uint16_t code);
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
  bool AnyGroupTicked() const;
  void UntickAllGroups();
  void DisableForCardJob();
  void ClearLockMark(int group);
  void AbandonJobStart();
  void RunBackupDialog();
  void PauseBeforeJob() const;
  void TagSnapshot(uint64_t servedBefore);

  const UiSetRecord* m_p_ui_set;
  bool m_bInitialised = false;
  bool m_bDestroyed = false;
  bool m_bInFolderCheck = false;
  bool m_bDroppingPlayNext = false;  // the nested pump drops WM_PLAY_NEXT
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
};

}  // namespace viewer
