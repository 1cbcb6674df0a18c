// The playback commands: play / pause, stop, next and previous recording, one frame back, the
// run-time command buttons. The player only ever plays at its normal speed; every pause, play, stop
// and seek the window makes is wrapped in a mute and a restore of the volume.
#include "controls/list/CColorListCtrl.h"
#include "controls/skin/CVxSkinButton.h"
#include "controls/slider/CBitmapSlider.h"
#include "engine/pz/PZ.h"
#include "storage/cardwriter/UiServices.h"
#include "viewer/grid/CGridCtrl.h"
#include "toolbox/gsensor/CGSensor.h"
#include "viewer/lang/TextIds.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {
namespace {

// Turns button clicks into calls on the player and keeps the window's own state in step with them.
// The play, stop and row commands share m_nStepMode, m_bPaused and m_state.m_nCurFrame: a step
// mode other than 0 counts as running even while the player itself is not playing. For a change of
// recording, MoveToNeighbour picks the row and ChangeFileRow opens it, then carries on with the
// playing or stepping that was under way. Table rows count from 1, the entries of m_table from 0.
constexpr unsigned kPauseSkin = 152;
constexpr unsigned kPlaySkin = 153;
constexpr uint32_t kTextPlay = 108;
constexpr unsigned kNormalSpeed = 4;

}  // namespace

bool CDADADADlg::HasSource() const {
  return m_state.m_cSourceKind == kSourceFile || m_state.m_cSourceKind == kSourceList || m_state.m_cSourceKind == kSourceCard;
}

// Sets only the player's volume and leaves m_nVolume alone, so RestoreVolume still has a value to
// go back to when there is no slider.
void CDADADADlg::Mute() { PZ_SetVolume(m_pPlayer, 0); }

void CDADADADlg::RestoreVolume() {
  // the slider's position is the volume, also when its release was not taken
  if (m_volume) m_nVolume = m_volume->GetPos();
  PZ_SetVolume(m_pPlayer, m_nVolume);
}

void CDADADADlg::SeekTo(int frame) {
  // nothing before the first frame exists: a frame in view of -1 (none yet) shows the first
  PZ_Seek(m_pPlayer, std::max(frame, 0));
}

void CDADADADlg::PlayNormally() {
  Mute();
  PZ_Play(m_pPlayer);
  RestoreVolume();
  m_bPaused = false;
}

// Starts playing only when the player is idle and no stepping is under way; in every other case
// the click pauses. Stepping therefore ends in a pause, not in normal play.
void CDADADADlg::OnBnClickedPlay() {
  if (!HasSource() || !PZ_IsOpen(m_pPlayer)) return;
  if (!PZ_IsPlaying(m_pPlayer) && m_nStepMode == 0) {
    m_nSpeedCode = 1;
    m_nStepMode = 0;
    KillTimer(kTimerGpsTimeout);
    PlayNormally();
    if (m_pGoogleMap) m_pGoogleMap->SetStatusReady();
    if (m_pGSensor) m_pGSensor->OnPlayStart();
    if (m_pGoogleMap) m_pGoogleMap->OnPlayStart();
  } else {
    Mute();
    PZ_Pause(m_pPlayer);
    if (m_nStepMode != 0) {
      m_strSpeedText.clear();
      UpdateOverlayPos();
      m_nStepMode = 0;
      m_nSpeedCode = 1;
      StopStepTimers();
    }
    // Puts the player on the frame the window holds as current, so that picture and position agree
    // during the pause.
    SeekTo(m_state.m_nCurFrame);
    RestoreVolume();
    if (m_pGoogleMap) m_pGoogleMap->SetStatusPause();
    m_bPaused = true;
  }
  UpdatePlayButton();
}

// The button shows what the next click does: the play text and skin while paused, the pause ones
// otherwise. During a drag it is left as it is.
void CDADADADlg::UpdatePlayButton() {
  if (m_bDrag) return;
  controls::CVxSkinButton* play = Button(IDC_PLAY);
  if (!play) return;
  play->setToolTip(QString::fromStdString(GetLangString(m_bPaused ? kTextPlay : text::kPause)));
  play->SetSkin(m_bPaused ? kPlaySkin : kPauseSkin);
  play->update();
}

void CDADADADlg::SetPaused(bool paused) {
  m_bPaused = paused;
  UpdatePlayButton();
}

void CDADADADlg::EndRepeat() {
  m_layout.buttons.SetRepeatState(0);
  m_bRepeat = false;
  if (controls::CVxSkinButton* repeat = RunTimeButton(RunTimeIndex(IDC_REPEAT)))
    repeat->setToolTip(QString::fromStdString(GetLangString(text::kOnRepeat)));
  PZ_SetRepeat(m_pPlayer, -1, unsigned(-1));
  if (controls::CVxSkinButton* rotate = Button(IDC_ROTATE)) rotate->update();
}

void CDADADADlg::OnBnClickedStop() {
  // Cleared first, because the seek after PZ_Stop below reads it to show frame 0.
  m_state.m_nCurFrame = 0;
  m_strSpeedText.clear();
  UpdateOverlayPos();
  m_nStepMode = 0;
  m_nSpeedCode = 1;
  StopStepTimers();
  if (m_bRepeat) EndRepeat();
  if (HasSource()) {
    m_bSeekFlag = true;
    UpdateFramePos(0);
    if (!m_bJobRunning) {
      m_nPlayerSpeed = kNormalSpeed;
      PZ_SetSpeed(m_pPlayer, kNormalSpeed);
      if (QWidget* snapshot = Button(IDC_SNAPSHOT)) snapshot->setEnabled(true);
      if (PZ_IsOpen(m_pPlayer)) {
        Mute();
        PZ_Stop(m_pPlayer);
        SeekTo(m_state.m_nCurFrame);
        RestoreVolume();
        m_bPaused = true;
        UpdatePlayButton();
        update();
      }
    } else {
      // With a job running, the stop goes to the job on the first control; the player's speed, the
      // snapshot button and the paused state stay untouched.
      Mute();
      PZ_StopJob(m_pCtrl[0]);
      RestoreVolume();
      update();
      m_bJobRunning = false;
    }
  }
  if (m_pGoogleMap) {
    m_pGoogleMap->SetStatusReady();
    m_pGoogleMap->SetStatusStop();
  }
}

int CDADADADlg::RowCount() const { return m_grid ? m_grid->GetRowCount() : 0; }

// Row 1 reads m_table[0]; row 0 or a row past the table's end gives 0.
int CDADADADlg::FpsOfRow(int row) const {
  return row >= 1 && row <= int(m_state.m_table.size()) ? m_state.m_table[size_t(row - 1)].byFps : 0;
}

int CDADADADlg::PlayIndex(int index) {
  const int result = PZ_PlayIndex(m_pPlayer, unsigned(index));
  if (result >= 0) TakeLengthOfRecording(index);
  return result;
}

// Expects m_nCurFileRow to hold the new row already; formerRow is the one being left. Equal rows,
// as when a lone recording wraps round to itself, return before anything is reopened.
void CDADADADlg::ChangeFileRow(int formerRow) {
  if (m_state.m_nCurFileRow == formerRow || m_state.m_nCurFileRow < 1 || m_state.m_nCurFileRow > int(m_state.m_table.size())) return;
  m_grid->SetFocusCell(m_state.m_nCurFileRow, 1);
  m_grid->SetMarkCell(m_state.m_nCurFileRow, 1);
  UpdateGridScroll(m_state.m_nCurFileRow - 1, false);
  // Step mode, speed code and playing state are read before the timers stop and the new recording
  // opens, so they describe what the user had running.
  const int stepMode = m_nStepMode;
  const int speedCode = m_nSpeedCode;
  const bool wasPlaying = PZ_IsPlaying(m_pPlayer);
  StopStepTimers();
  if (!SelectAndOpen(true, formerRow)) return;
  // the recording just opened shows its first frame; the former recording's frame means nothing here
  m_state.m_nCurFrame = 0;
  m_nSpeedCode = speedCode;
  if (stepMode == 0) {
    if (wasPlaying) PlayNormally();
    UpdatePlayButton();
    return;
  }
  m_bPaused = false;
  UpdatePlayButton();
  // Mode 2 steps backwards, so the new recording is entered at its last frame; from frame 0 there
  // would be nothing left to step through.
  if (stepMode == 2) {
    const int last = m_position->GetRangeMax();
    m_state.m_nCurFrame = last;
    SeekTo(last);
    UpdateFramePos(last);
  }
  RestartStepping(stepMode);
}

void CDADADADlg::MoveToNeighbour(bool next) {
  if (m_state.m_table.empty() || m_state.m_nCurFileRow < 1) return;
  const int stepMode = m_nStepMode;
  StopStepTimers();
  // ChangeFileRow reads the direction from m_nStepMode, so it is set to 1 or 2 for the move and
  // put back afterwards. Modes 0 and 3 pass through unchanged.
  if (stepMode != 0 && stepMode != 3) m_nStepMode = next ? 1 : 2;
  const int former = m_state.m_nCurFileRow;
  // The grid's count includes row 0, which holds no recording. With 5 rows the recordings are 1 to
  // 4: next from 4 wraps to 1, previous from 1 wraps to 4.
  const int lastRow = RowCount() - 1;
  if (next)
    m_state.m_nCurFileRow = m_state.m_nCurFileRow + 1 > lastRow ? 1 : m_state.m_nCurFileRow + 1;
  else
    m_state.m_nCurFileRow = m_state.m_nCurFileRow - 1 < 1 ? lastRow : m_state.m_nCurFileRow - 1;
  ChangeFileRow(former);
  if (next && m_pGoogleMap && m_pGoogleMap->PageReady()) {
    m_pGoogleMap->SetDrawFlag(1);
    m_pGoogleMap->DrawTrack(false, false);
  }
  m_nStepMode = stepMode;
  RestartStepping(stepMode);
}

void CDADADADlg::OnBnClickedNext() { MoveToNeighbour(true); }

void CDADADADlg::OnBnClickedPrev() { MoveToNeighbour(false); }

void CDADADADlg::OnBnClickedFrameBack() {
  if (PZ_IsPlaying(m_pPlayer) || !PZ_IsOpen(m_pPlayer)) return;
  int frame = m_state.m_nCurFrame - 1;
  if (frame < 0) {
    OnBnClickedPrev();
    // Read only after the move to the previous recording. Stepping back from frame 0 gives -1 and
    // so lands here.
    frame = m_nLastFrame;
  }
  m_state.m_nCurFrame = frame;
  SeekTo(frame);
  SetFramePos(frame);
}

void CDADADADlg::OnButtonRange(int id) {
  switch (id) {
    case IDC_VIEW_MODE0: OnChannelCh2(); break;
    case IDC_VIEW_MODE1: OnChannelCh1(); break;
    case IDC_VIEW_MODE2: OnChannelCh1Ch2(); break;
    case IDC_SPEED_MILES:
      if (m_nSpeedUnit == 0) m_nSpeedUnit = 1;
      break;
    case IDC_SPEED_KMH:
      if (m_nSpeedUnit == 1) m_nSpeedUnit = 0;
      break;
    case IDC_MAP_ITEM:
    case IDC_GRAPH_ITEM:
      // The map and graph places can be switched only in view modes 1 and 2; in others the click
      // does nothing.
      if (m_nViewMode == 1 || m_nViewMode == 2) {
        CObjLayoutBase& item = id == IDC_MAP_ITEM ? static_cast<CObjLayoutBase&>(m_layout.map) : m_layout.gsensor;
        item.SetEnabled(item.IsEnabled() ? 0 : 1);
        m_layout.Relayout(false);
      }
      break;
    case IDC_ROTATE: OnRotate180(); break;
    case IDC_REPEAT: OnBnClickedFrameBack(); break;
    default:
      // delete, unlock, the side windows, repair, KML and CSV belong to the job commands, the side
      // windows and the tool box; 1128 does nothing
      break;
  }
}

}  // namespace viewer
