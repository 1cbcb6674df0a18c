// The group jobs of the main window: the ticked groups of the file list become group-job requests for
// the engine's save, delete, unlock, repair and KML jobs; without a ticked group the backup dialog lets
// the user pick single recordings. Also the double click in the file list that plays a group.
#include <QThread>

#include "controls/dialog/MessageBox.h"
#include "controls/message/WindowMessages.h"
#include "controls/list/CColorListCtrl.h"
#include "controls/misc/CTextProgressCtrl.h"
#include "controls/skin/CVxSkinButton.h"
#include "engine/pz/PZ.h"
#include "platform/Trace.h"
#include "platform/profile/PrivateProfile.h"
#include "storage/cardwriter/UiServices.h"
#include "toolbox/CBackUpDlg.h"
#include "viewer/app/CDADADAApp.h"
#include "viewer/grid/CGridCtrl.h"
#include "viewer/jobs/GroupRequests.h"
#include "viewer/lang/TextIds.h"
#include "viewer/main/CDADADADlg.h"
#include "viewer/settings/BackupFolder.h"
#include "viewer/settings/SettingsFile.h"

namespace viewer {
namespace {

constexpr uint32_t kTextSureDelete = 351;   // "Sure to delete it ?"
constexpr uint32_t kTextSureUnlock = 352;   // "Sure to unlock it ?"
constexpr uint32_t kTextJobNotStarted = 471;

// After the double click has started a group, before the list takes clicks again.
constexpr unsigned kPlayGroupSettleMs = 500;

// The option word of the jobs started from the ticked groups: whole frames for the save, and the same
// for the KML export; the backup dialog's save takes the first camera.
constexpr uint32_t kGroupFileOption = 3;
constexpr uint32_t kBackupSaveOption = 1;
constexpr uint32_t kNoOption = 0;

using JobStart = bool (*)(const void*, const GroupJobRequest*, uint32_t, uint32_t);

// What differs between the five jobs started from the ticked groups.
struct GroupJobRow {
  JobStart start;
  uint32_t option;
  bool stepPerRecording;  // the progress counts recordings, else seconds
  bool jobState;          // the job's UI state 7, else only the card job's controls disabled
  bool clearsLockMarks;   // the group's lock marks go with the job
};

const GroupJobRow& RowOfJob(int kind) {
  static const GroupJobRow kRows[] = {
      {&PZ_SaveByGroup, kGroupFileOption, false, true, false},
      {&PZ_DeleteByGroup, kNoOption, true, false, true},
      {&PZ_UnlockByGroup, kNoOption, false, false, true},
      {&PZ_RepairByGroup, kNoOption, false, false, false},
      {&PZ_KMLByGroup, kGroupFileOption, false, true, false},
  };
  return kRows[kind];
}

// The controls a delete, unlock or repair disables in place of the job's UI state.
constexpr int kCardJobControls[] = {IDC_OPEN, IDC_PLAY, IDC_SNAPSHOT, IDC_SAVE,    IDC_NEXT, IDC_PREVIOUS, IDC_BACKWARD,
                                    IDC_FORWARD, IDC_TOOLBOX, IDC_SLOW};

// A step of the progress bar: one part of the job's total; when the total is 0 (groups of recordings
// without length) the recordings are counted instead, so that the step stays finite.
double ProgressStep(double total, int recordings) {
  if (total > 0) return 1.0 / total;
  return recordings > 0 ? 1.0 / recordings : 0.0;
}

// Every request to be handed over has its output path: a path that did not fit leaves a request
// without one, which a job would write under a name of nothing.
bool AllPathsSet(const std::vector<GroupJobRequest>& requests, size_t count) {
  if (count == 0 || count > requests.size()) return false;
  for (size_t i = 0; i < count; ++i)
    if (!HasRequestPath(requests[i])) return false;
  return true;
}

}  // namespace

bool CDADADADlg::OnJobCommand(int id) {
  switch (id) {
    case IDC_SAVE: OnBnClickedSave(); return true;
    case IDC_SNAPSHOT:
    case controls::ID_MENU_SNAPSHOT: OnSnapshot(); return true;
    case IDC_DELETE: OnDeleteGroups(); return true;
    case IDC_UNLOCK: OnUnlock(); return true;
    case IDC_REPAIR: OnRepairVideo(); return true;
    case IDC_KML: OnExportKml(); return true;
    case IDC_CSV: OnExportCsv(); return true;
    default: return false;
  }
}

std::vector<GroupJobRequest>& CDADADADlg::NewJobRequests(size_t count) {
  PZ_StopJob(m_pCtrl[0]);
  m_state.m_pJobRequests.assign(count, GroupJobRequest{});
  return m_state.m_pJobRequests;
}

bool CDADADADlg::AnyGroupTicked() const {
  for (int g = 0; g < m_list->GetItemCount(); ++g)
    if (m_list->GetCheck(g)) return true;
  return false;
}

void CDADADADlg::UntickAllGroups() {
  for (int g = 0; g < m_list->GetItemCount(); ++g) m_list->SetCheck(g, false);
  m_checkAll.SetCheck(this, 0);
}

// Only the rows that suit the job stay ticked: the repair keeps the groups marked repairable, the
// other jobs leave them out.
bool CDADADADlg::KeepTickedGroups(bool repairable) {
  const QString mark = QString::fromStdString(GetLangString(text::kRepairable));
  bool any = false;
  for (int g = 0; g < m_list->GetItemCount(); ++g) {
    if (!m_list->GetCheck(g)) continue;
    const bool marked = !mark.isEmpty() && m_list->GetItemText(g, kColumnId).contains(mark);
    if (marked != repairable) m_list->SetCheck(g, false);
    else any = true;
  }
  return any;
}

// After the chooser: the folder the job writes into. The check that followed the choice may have
// refused the chosen folder (it vanished, or its path does not fit the settings file) and said that
// the backup cannot be performed; the job must then not run into the folder chosen before.
bool CDADADADlg::BackupFolderReady() {
  if (m_state.m_settings.folder.empty() && !Get_FolderPath(m_state.m_settings)) return false;
  const std::string named = platform::GetPrivateProfileString(kSectionFolderPath, kKeyPath, GetCurrentDir(), GetIniPath());
  return named == m_state.m_settings.folder;
}

void CDADADADlg::RunBackupDialog(GroupJob job) {
  toolbox::CBackUpDlg dialog(job, m_state, *this, this);
  m_pBackUpDlg = &dialog;
  dialog.DoModal();
  m_pBackUpDlg = nullptr;
}

void CDADADADlg::CountJobReports(bool kml, int groups) {
  m_nJobReportsToEnd = kml ? 1 + groups : 0;
  m_nJobReports = 0;
}

void CDADADADlg::PauseBeforeJob() const {
  if (m_nJobStartPauseMs > 0) QThread::msleep(unsigned(m_nJobStartPauseMs));
}

void CDADADADlg::OnBnClickedSave() { RunSaveCommand(false); }

void CDADADADlg::RunSaveCommand(bool repair) {
  bool pausedHere = false;
  if (!repair) {
    if (PZ_IsPlaying(m_pPlayer)) {
      OnBnClickedPlay();
      pausedHere = true;
    }
    if (!SelectBackupFolder(nullptr, m_state.m_settings)) return;
    if (!BackupFolderReady()) {
      if (pausedHere) OnBnClickedPlay();
      return;
    }
  }
  if (m_pGoogleMap) m_pGoogleMap->SetStatusPause();
  if (KeepTickedGroups(repair)) {
    if (repair) {
      m_bRepairRunning = true;
      RepairGroups();
    } else {
      SaveGroups();
    }
    return;
  }
  RunBackupDialog(repair ? GroupJob::Repair : GroupJob::Save);
}

void CDADADADlg::OnExportKml() {
  bool pausedHere = false;
  if (PZ_IsPlaying(m_pPlayer)) {
    OnBnClickedPlay();
    pausedHere = true;
  }
  // the window takes no command while the folder chooser is up
  setEnabled(false);
  if (!SelectBackupFolder(nullptr, m_state.m_settings)) {
    setEnabled(true);
    // hiding a modal window would end it here: it is only repainted
    update();
    return;
  }
  if (!BackupFolderReady()) {
    setEnabled(true);
    if (pausedHere) OnBnClickedPlay();
    return;
  }
  setEnabled(true);
  if (m_pGoogleMap) m_pGoogleMap->SetStatusPause();
  if (KeepTickedGroups(false)) {
    KmlGroups();
    return;
  }
  RunBackupDialog(GroupJob::Kml);
}

void CDADADADlg::OnDeleteGroups() {
  if (PZ_IsPlaying(m_pPlayer)) OnBnClickedPlay();
  if (m_pGoogleMap) m_pGoogleMap->SetStatusPause();
  if (m_state.m_table.empty() || m_state.m_bBusy) return;
  const CCellID focus = m_grid->GetFocusCell();
  const int recording = m_bGridVertical ? focus.row : focus.col;
  if (recording < 1 || recording > int(m_state.m_table.size())) return;
  CheckGridFileIndx(recording);
  // the row to play afterwards: the same recording once the deleted groups before it are gone
  m_state.m_nReselectRow = recording - 1;
  const int group = m_state.m_table[size_t(recording - 1)].nGroup;
  for (int g = 0; g < m_list->GetItemCount() && g <= group; ++g)
    if (m_list->GetCheck(g)) m_state.m_nReselectRow -= RowsOfGroup(m_state.m_table, g).count;
  if (!AnyGroupTicked()) {
    RunBackupDialog(GroupJob::Delete);
  } else if (WindowMessageBox(this, GetLangString(kTextSureDelete), nullptr, controls::MB_OKCANCEL) ==
             controls::IDOK) {
    m_bDeleteMode = true;
    DeleteGroups();
  } else {
    UntickAllGroups();
  }
  ReshowMapTrack();
}

void CDADADADlg::OnUnlock() {
  if (PZ_IsPlaying(m_pPlayer)) OnBnClickedPlay();
  if (m_pGoogleMap) m_pGoogleMap->SetStatusPause();
  if (!AnyGroupTicked()) {
    RunBackupDialog(GroupJob::Unlock);
  } else if (WindowMessageBox(this, GetLangString(kTextSureUnlock), nullptr, controls::MB_OKCANCEL) ==
             controls::IDOK) {
    m_bUnlockMode = true;
    UnlockGroups();
  } else {
    UntickAllGroups();
  }
  ReshowMapTrack();
  update();
}

void CDADADADlg::OnRepairVideo() {
  if (PZ_IsPlaying(m_pPlayer)) OnBnClickedPlay();
  RunSaveCommand(true);
}

void CDADADADlg::StartRepair() { RunSaveCommand(true); }

bool CDADADADlg::SaveGroups() { return RunGroupJob(GroupJobKind::Save); }
bool CDADADADlg::DeleteGroups() { return RunGroupJob(GroupJobKind::Delete); }
bool CDADADADlg::UnlockGroups() { return RunGroupJob(GroupJobKind::Unlock); }
bool CDADADADlg::RepairGroups() { return RunGroupJob(GroupJobKind::Repair); }
bool CDADADADlg::KmlGroups() { return RunGroupJob(GroupJobKind::Kml); }

void CDADADADlg::DisableForCardJob() {
  for (int id : kCardJobControls)
    if (QWidget* w = Button(id)) w->setEnabled(false);
  // both 1127 buttons: the run-time one and the dialog's own
  m_runTime[size_t(IDC_FRAME_BACK - IDC_RUNTIME_FIRST)]->setEnabled(false);
  m_frameBack->setEnabled(false);
  m_list->setEnabled(false);
  m_grid->setEnabled(false);
}

// The group's list row loses its lock mark and its rows their lock flags: the job removes the locks.
void CDADADADlg::ClearLockMark(int group) {
  const GroupRows rows = RowsOfGroup(m_state.m_table, group);
  if (rows.Empty() || !m_state.m_table[size_t(rows.first)].Locked()) return;
  QString text = m_list->GetItemText(group, kColumnId);
  const int mark = text.indexOf(QString::fromStdString(GetLangString(text::kLocked)));
  if (mark >= 0) m_list->SetItemText(group, kColumnId, text.left(mark));
  m_list->SetItemImage(group, kListImagePlain);
  for (int r = rows.first; r < rows.first + rows.count; ++r) m_state.m_table[size_t(r)].byTrigger = 0;
}

bool CDADADADlg::RunGroupJob(GroupJobKind kind) {
  const GroupJobRow& job = RowOfJob(int(kind));
  m_bJobRunning = true;
  std::vector<GroupJobRequest>& requests = NewJobRequests(size_t(m_list->GetItemCount()));
  std::vector<int> groups;
  double total = 0;
  int recordings = 0;
  for (int g = 0; g < m_list->GetItemCount(); ++g) {
    if (!m_list->GetCheck(g)) continue;
    const GroupRows rows = RowsOfGroup(m_state.m_table, g);
    if (rows.Empty()) continue;
    const GridFileInfo& first = m_state.m_table[size_t(rows.first)];
    total += job.stepPerRecording ? rows.count : double(ChainedSeconds(m_state.m_table, rows));
    recordings += rows.count;
    if (job.jobState) SetUIState(7);
    else DisableForCardJob();
    m_state.m_strJobPath = WithTrailingSeparator(m_state.m_settings.folder) + GroupOutputName(first.tChainStart);
    FillRequest(requests[groups.size()], first, rows.first, rows.count, m_state.m_strJobPath);
    groups.push_back(g);
  }
  m_bFirstProgress = true;
  m_dJobStep = ProgressStep(total, recordings);
  CountJobReports(kind == GroupJobKind::Kml, int(groups.size()));
  m_progress->show();
  PZ_StopJob(m_pCtrl[0]);
  update();
  PauseBeforeJob();
  const bool started = AllPathsSet(requests, groups.size()) &&
                       job.start(nullptr, requests.data(), uint32_t(groups.size()), job.option);
  KRB_TRACE("CDADADADlg: group job %d on %zu groups %s", int(kind), groups.size(), started ? "started" : "refused");
  // the locks go only with a job that runs
  if (started && job.clearsLockMarks)
    for (int g : groups) ClearLockMark(g);
  UntickAllGroups();
  if (!started) AbandonJobStart();
  return started;
}

bool CDADADADlg::StartGroupJob(GroupJob job, int groupCount, double total) {
  m_bJobRunning = true;
  m_nJobGroupCount = groupCount;
  m_bFirstProgress = true;
  m_progress->show();
  const int firstCount = m_state.m_pJobRequests.empty() ? 0 : m_state.m_pJobRequests[0].count;
  const double halves = 2.0 * groupCount;
  JobStart start = &PZ_SaveByGroup;
  uint32_t option = kBackupSaveOption;
  // the job is remembered until it has finished or failed: the reload after it depends on it
  switch (job) {
    case GroupJob::Repair:
      m_bRepairRunning = true;
      start = &PZ_RepairByGroup;
      option = kNoOption;
      m_dJobStep = halves > 0 ? 1.0 / halves : 0.0;
      break;
    case GroupJob::Delete:
    case GroupJob::Unlock:
      (job == GroupJob::Delete ? m_bDeleteMode : m_bUnlockMode) = true;
      start = job == GroupJob::Delete ? &PZ_DeleteByGroup : &PZ_UnlockByGroup;
      option = kNoOption;
      m_dJobStep = firstCount > 0 ? 1.0 / firstCount : 0.0;
      break;
    case GroupJob::Kml:
      m_bKmlMode = true;
      start = &PZ_KMLByGroup;
      option = kNoOption;
      m_dJobStep = halves > 0 ? 1.0 / halves : 0.0;
      break;
    case GroupJob::Save: m_dJobStep = ProgressStep(total, firstCount); break;
  }
  CountJobReports(start == &PZ_KMLByGroup, groupCount);
  PZ_StopJob(m_pCtrl[0]);
  PauseBeforeJob();
  SetUIState(7);
  const bool started = groupCount > 0 && AllPathsSet(m_state.m_pJobRequests, size_t(groupCount)) &&
                       start(nullptr, m_state.m_pJobRequests.data(), uint32_t(groupCount), option);
  KRB_TRACE("CDADADADlg: backup dialog's job on %d requests %s", groupCount, started ? "started" : "refused");
  if (!started) AbandonJobStart();
  return started;
}

// What every end of a job gives back, whether it ran or never started: the job closed (its requests
// can go), the controls of a loaded source, the progress bar hidden.
void CDADADADlg::ResetAfterJob() {
  PZ_StopJob(m_pCtrl[0]);
  m_state.m_pJobRequests.clear();
  SetUIState(UiStateAfterJob());
  for (int id : {int(IDC_OPEN), int(IDC_TOOLBOX), int(IDC_MINIMISE), int(IDC_EXIT), int(IDC_VIEW_SIZE)})
    if (QWidget* w = Button(id)) w->setEnabled(true);
  m_list->setEnabled(true);
  m_grid->setEnabled(true);
  m_progress->hide();
  m_progress->SetPos(0);
}

// A job that did not start leaves nothing to wait for: the window goes back to where a finished job
// leaves it, without reloading the table, and says so.
void CDADADADlg::AbandonJobStart() {
  ResetAfterJob();
  m_bJobRunning = false;
  m_bDeleteMode = m_bUnlockMode = m_bRepairRunning = m_bKmlMode = false;
  AfxMessageBox(GetLangString(kTextJobNotStarted), controls::MB_ICONWARNING);
}

void CDADADADlg::OnDblclkFileList() {
  m_list->setEnabled(false);
  const int group = CurrentGroup();
  if (group >= 0 && group < m_list->GetItemCount()) {
    const int first = FirstRowOfGroup(m_state.m_table, group);
    if (first >= 0) {
      UpdateGridScroll(first, true);
      m_bPaused = true;
      OnBnClickedPlay();
      if (QTreeWidgetItem* item = m_list->topLevelItem(group)) {
        m_list->setCurrentItem(item);
        item->setSelected(true);
      }
      if (m_pGoogleMap) m_pGoogleMap->SetStatusReady();
      QThread::msleep(kPlayGroupSettleMs);
    }
  }
  m_list->setEnabled(true);
}

}  // namespace viewer
