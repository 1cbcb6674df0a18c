// The control states (sets of controls enabled or disabled together), closing a source, which
// returns the window to its no-source state, and the group jobs' feedback.
#include <QLabel>
#include <initializer_list>

#include "controls/dialog/MessageBox.h"
#include "controls/list/CColorListCtrl.h"
#include "controls/misc/CTextProgressCtrl.h"
#include "controls/skin/CVxSkinButton.h"
#include "controls/slider/CBitmapSlider.h"
#include "engine/ctrl/EngineMessages.h"
#include "engine/pz/PZ.h"
#include "storage/cardwriter/UiServices.h"
#include "viewer/app/CDADADAApp.h"
#include "viewer/grid/CGridCtrl.h"
#include "viewer/lang/TextIds.h"
#include "viewer/main/CDADADADlg.h"
#include "viewer/settings/BackupFolder.h"

namespace viewer {
namespace {

// The id that stands for the run-time 1127 (the repeat button) in the tables below, apart from the
// dialog's own frame-back button of the same id.
constexpr int kRunTimeRepeat = -IDC_REPEAT;

constexpr int kClosedControls[] = {IDC_PLAY,   IDC_STOP, IDC_SNAPSHOT, IDC_SAVE, IDC_BACKWARD, IDC_FORWARD,
                                   IDC_PREVIOUS, IDC_NEXT, IDC_DELETE, IDC_REPAIR, IDC_UNLOCK, IDC_KML,
                                   IDC_CSV,    IDC_ROTATE, kRunTimeRepeat, IDC_SLOW, IDC_FRAME_BACK};
constexpr int kOpenControls[] = {IDC_PLAY,     IDC_STOP,   IDC_SNAPSHOT, IDC_SAVE, IDC_BACKWARD, IDC_FORWARD,
                                 IDC_PREVIOUS, IDC_NEXT,   IDC_DELETE,   IDC_REPAIR, IDC_UNLOCK, IDC_KML,
                                 IDC_CSV,      IDC_ROTATE, IDC_SLOW,     IDC_FRAME_BACK};
constexpr int kJobControls[] = {IDC_OPEN,   IDC_PLAY, IDC_STOP, IDC_SNAPSHOT, IDC_SAVE, IDC_NEXT, IDC_PREVIOUS,
                                IDC_BACKWARD, IDC_FORWARD, IDC_DELETE, IDC_REPAIR, IDC_UNLOCK, IDC_KML,
                                IDC_CSV,    IDC_ROTATE, kRunTimeRepeat, IDC_TOOLBOX, IDC_SLOW, IDC_FRAME_BACK};
constexpr int kOpeningControls[] = {IDC_OPEN,     IDC_PLAY, IDC_STOP, IDC_SNAPSHOT, IDC_FORWARD, IDC_BACKWARD,
                                    IDC_PREVIOUS, IDC_NEXT, IDC_KML,  IDC_CSV,      IDC_ROTATE,  IDC_SLOW,
                                    IDC_FRAME_BACK};

constexpr uint32_t kTextInitFailed = 333;
constexpr uint32_t kTextKmlNotWritten = 475;
constexpr uint32_t kTextRepairComplete = 336;
constexpr int kProgressEnd = 100;

}  // namespace

void ClearGpsValEntry(_GpsValEntry* fix) {
  fix->time = uint32_t(-1);
  fix->valid = 0;
  fix->latitude = fix->longitude = fix->speed = fix->course = -1.0;
}

bool CDADADADlg::ExportKmlByGpsLog(std::vector<GPSLOG_LIST> blocks) {
  if (!Get_FolderPath(m_state.m_settings)) return false;
  return PZ_KMLByGPSLog(m_state.m_settings.folder, std::move(blocks));
}

void CDADADADlg::SetUIState(int state, int) {
  auto enable = [this](const auto& ids, bool on) {
    for (int id : ids) {
      QWidget* w = id == kRunTimeRepeat ? RunTimeButton(RunTimeIndex(IDC_REPEAT)) : Button(id);
      if (w) w->setEnabled(on);
    }
  };
  switch (state) {
    case 0:
      enable(std::initializer_list<int>{IDC_OPEN}, true);
      enable(kClosedControls, false);
      break;
    case 2:
      enable(kClosedControls, false);
      break;
    case 3:
      enable(kOpenControls, true);
      EnableSideAndViews(true);
      break;
    case 7:
      enable(kJobControls, false);
      m_list->setEnabled(false);
      m_grid->setEnabled(false);
      EnableSideAndViews(false);
      break;
    case 10:
      enable(kOpeningControls, true);
      break;
    default:
      return;
  }
  m_nUiState = state;
}

void CDADADADlg::EnableSideAndViews(bool on) {
  if (m_pGSensorWidget) m_pGSensorWidget->setEnabled(on);
  if (m_pMapWidget) m_pMapWidget->setEnabled(on);
  m_grid->setEnabled(on);
  m_view[0]->setEnabled(on);
  m_volume->Enable(on);
  m_position->Enable(on);
  m_volume->repaint();
  m_position->repaint();
}

void CDADADADlg::CloseSource() {
  ++m_state.m_nSourceSerial;
  if (m_pBackUpDlg) m_pBackUpDlg->done(QDialog::Rejected);
  StopStepTimers();
  m_checkAll.SetCheck(this, 0);
  ClearGpsValEntry(&m_gpsFix);
  ShowGPSFix(m_gpsFix);
  if (m_pGoogleMap) {
    m_pGoogleMap->SetOffline(true);
    m_pGoogleMap->SetShownMark(false);
    m_pGoogleMap->UpdateMapWindow();
    m_pGoogleMap->update();
    m_layout.Relayout(false);
  }
  if (HasSource()) {
    m_bRotate180 = false;
    PZ_SetRotate180(m_pCtrl[0], false);
    EndRepeat();
    if (m_pGoogleMap && m_pGoogleMap->PageReady()) m_pGoogleMap->CallScript("ClearCrashPos");
    m_nSpeedCode = 1;
    m_nStepMode = 0;
    m_strSpeedText.clear();
    UpdateOverlayPos();
    PZ_Stop(m_pPlayer);
    PZ_Close(m_pPlayer);
    PZ_UninitCard();
    m_bPaused = true;
    UpdatePlayButton();
    m_position->SetRange(0, 1);
    m_bSeekFlag = true;
    UpdateFramePos(0);
  }
  m_gsensorSamples.clear();
  PZ_StopJob(m_pCtrl[0]);
  if (m_bJobRunning) EndJobOfClosedSource();
  m_state.m_strPassword.clear();
  m_strCardDrive.clear();
  m_view[0]->update();
  for (QString* text : {&m_info->speedText, &m_info->dateText, &m_info->timeText, &m_info->yValueText,
                        &m_info->xValueText, &m_info->zValueText})
    text->clear();
  m_strDate.clear();
  m_strTime.clear();
  m_info->update();
  EmptyTable();
  m_bGridHeaderSel = false;
  m_list->setFocus();
  m_bHasGpsData = false;
  m_state.m_nCurFrame = 0;
  m_progress->hide();
  if (QWidget* open = Button(IDC_OPEN)) open->setEnabled(true);
  SetUIState(2);
  SetGridDate();
  if (m_nViewMode == 0) repaint();
  ClearGpsLabels();
  m_strUserText.clear();
  if (m_textField) m_textField->clear();
}

void CDADADADlg::OnJobProgress() {
  if (m_pGoogleMap) m_pGoogleMap->SetStatusReady();
  if (m_bFirstProgress) {
    m_bFirstProgress = false;
    m_progress->hide();
    m_progress->show();
  }
  for (int id : {int(IDC_MINIMISE), int(IDC_EXIT), int(IDC_VIEW_SIZE)})
    if (QWidget* w = Button(id)) w->setEnabled(false);
  m_dJobProgress += m_dJobStep * 100.0;
  if (m_dJobProgress <= kProgressEnd) m_progress->SetPos(int(m_dJobProgress));
  // the step table stops short of the end (1 + n reports of 1/(2n)): the last report is the end
  if (m_nJobReportsToEnd > 0 && ++m_nJobReports == m_nJobReportsToEnd) ShowJobProgressEnd();
}

// The source is closed while its job runs (the card pulled out): the job was stopped with it, and
// whatever of it is still on its way must not bring back the controls of a source that has gone (nor
// reload its list). The window's own commands, which the job took away, come back.
void CDADADADlg::EndJobOfClosedSource() {
  m_bJobRunning = false;
  m_bDeleteMode = m_bUnlockMode = m_bRepairRunning = m_bKmlMode = false;
  m_state.m_pJobRequests.clear();
  for (int id : {int(IDC_OPEN), int(IDC_TOOLBOX), int(IDC_MINIMISE), int(IDC_EXIT), int(IDC_VIEW_SIZE)})
    if (QWidget* w = Button(id)) w->setEnabled(true);
}

// The controls a job's end gives back: those of the loaded source, or none when the source was closed
// while the job ran.
int CDADADADlg::UiStateAfterJob() const { return m_nLastFileIdx >= 0 ? 3 : 2; }

void CDADADADlg::ResetAfterFailedJob() {
  SetUIState(UiStateAfterJob());
  for (int id : {int(IDC_OPEN), int(IDC_TOOLBOX)})
    if (QWidget* w = Button(id)) w->setEnabled(true);
  m_list->setEnabled(true);
  m_grid->setEnabled(true);
  m_progress->hide();
  for (int id : {int(IDC_MINIMISE), int(IDC_EXIT), int(IDC_VIEW_SIZE)})
    if (QWidget* w = Button(id)) w->setEnabled(true);
  m_dJobProgress = 0;
  m_progress->SetPos(0);
  // the engine holds its own copy of the requests; ours would otherwise stay until the next job
  m_state.m_pJobRequests.clear();
  m_bJobRunning = false;
  ReshowMapTrack();
  update();
}

void CDADADADlg::OnJobFailed(int code, const std::string* file) {
  if (code == kJobKmlNotWritten) {
    // the documents written whole stay: the job ended, only this one is missing
    std::string text = GetLangString(kTextKmlNotWritten);
    if (file) text += "\n" + *file;
    AfxMessageBox(text, controls::MB_ICONWARNING);
    OnJobFinished();
    return;
  }
  if (code != kJobFailed && code != kJobInitFailed) return;
  AfxMessageBox(GetLangString(code == kJobFailed ? text::kCardLocked : kTextInitFailed), controls::MB_OK);
  ResetAfterFailedJob();
}

void CDADADADlg::OnRepairDone() {
  if (m_nRepairQuiet) {
    m_nRepairQuiet = 0;
    return;
  }
  // the step table counts 1 + n messages at 1/(2n) each, short of the end: done is the end
  ShowJobProgressEnd();
  AfxMessageBox(GetLangString(kTextRepairComplete), controls::MB_ICONINFORMATION);
}

void CDADADADlg::ShowJobProgressEnd() {
  m_dJobProgress = kProgressEnd;
  m_progress->SetPos(kProgressEnd);
}

void CDADADADlg::OnJobStarted() {
  ReshowMapTrack();
}

}  // namespace viewer
