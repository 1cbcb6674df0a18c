// Fast, backward and slow play: the player is paused and moved by PZ_Seek from a window timer, a
// speed code's worth of frames per tick, across recordings at either end; and the window's other
// timers (the re-layout after a display change, the GPS indicator's timeout).
#include "controls/skin/CVxSkinButton.h"
#include "engine/pz/PZ.h"
#include "storage/cardwriter/UiServices.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {
namespace {

constexpr uint32_t kTextSlow = 252;
// Slow play shows one frame this often, whatever the frame rate.
constexpr int kSlowIntervalMs = 200;
constexpr int kMsPerSecond = 1000;

struct SpeedStep {
  int code;
  const char* text;  // null: back to normal play
};
// The speed code after Fast Forward (direction 1) and Rewind (direction 2) from each code.
struct SpeedRow {
  int from;
  SpeedStep fast, rewind;
};
constexpr SpeedRow kSpeedTable[] = {
    {-4, {-2, "-2X"}, {-4, "-4X"}},
    {-2, {1, nullptr}, {-4, "-4X"}},
    {1, {2, "2X"}, {-2, "-2X"}},
    {2, {4, "4X"}, {1, nullptr}},
    {4, {4, "4X"}, {2, "2X"}},
};

}  // namespace

void CDADADADlg::SetTimerBackend(std::unique_ptr<TimerBackend> backend) {
  m_timers = std::move(backend);
  m_timers->SetHandler([this](int id) { OnTimer(id); });
}

void CDADADADlg::SetTimer(int id, int intervalMs) { m_timers->Start(id, intervalMs); }
void CDADADADlg::KillTimer(int id) { m_timers->Stop(id); }
bool CDADADADlg::TimerRunning(int id) const { return m_timers->IsRunning(id); }
int CDADADADlg::TimerInterval(int id) const { return m_timers->Interval(id); }

void CDADADADlg::StopStepTimers() {
  KillTimer(kTimerForward);
  KillTimer(kTimerBackward);
  KillTimer(kTimerSlow);
}

void CDADADADlg::StartStepTimer(int timerId) {
  // slow play keeps its pace; the others step at the recording's own frame rate (none at 0 fps)
  if (timerId == kTimerSlow) {
    SetTimer(kTimerSlow, kSlowIntervalMs);
    return;
  }
  const int fps = FpsOfRow(m_state.m_nCurFileRow);
  if (fps != 0) SetTimer(timerId, kMsPerSecond / fps);
}

void CDADADADlg::RestartStepping(int stepMode) {
  if (stepMode == 1 || stepMode == 2) {
    if (m_nSpeedCode == 1) {
      m_nStepMode = 0;
      PlayNormally();
      UpdatePlayButton();
    } else {
      StartStepTimer(m_nSpeedCode < 0 ? kTimerBackward : kTimerForward);
    }
  } else if (stepMode == 3) {
    StartStepTimer(kTimerSlow);
  }
  if (stepMode != 0) UpdateOverlayPos();
}

void CDADADADlg::SetStepMode(int direction) {
  if (!HasSource() || !PZ_IsOpen(m_pPlayer)) return;
  if (!m_bPaused) {
    Mute();
    PZ_Pause(m_pPlayer);
    RestoreVolume();
  }
  StopStepTimers();
  m_nStepMode = direction;
  m_bPaused = false;
  UpdatePlayButton();
  if (direction == 3) {
    m_strSpeedText = GetLangString(kTextSlow);
    m_nSpeedCode = 1;
    SetTimer(kTimerSlow, kSlowIntervalMs);
    UpdateOverlayPos();
    SeekTo(m_state.m_nCurFrame);
    return;
  }
  for (const SpeedRow& row : kSpeedTable) {
    if (row.from != m_nSpeedCode) continue;
    const SpeedStep& step = direction == 1 ? row.fast : row.rewind;
    if (!step.text) {
      // back to the player's own normal speed
      m_strSpeedText.clear();
      m_nSpeedCode = 1;
      ResetStepMode(true);
      OnBnClickedPlay();
      UpdateOverlayPos();
      SeekTo(m_state.m_nCurFrame);
      return;
    }
    m_nSpeedCode = step.code;
    m_strSpeedText = step.text;
    break;
  }
  StartStepTimer(m_nSpeedCode < 0 ? kTimerBackward : kTimerForward);
  UpdateOverlayPos();
  SeekTo(m_state.m_nCurFrame);
}

void CDADADADlg::ResetStepMode(bool clear) {
  if (clear) {
    m_strSpeedText.clear();
    UpdateOverlayPos();
    m_nStepMode = 0;
    m_nSpeedCode = 1;
  }
  StopStepTimers();
}

void CDADADADlg::OnTimer(int id) {
  switch (id) {
    case kTimerBackward:
      StepFrames(id, &CDADADADlg::StepToPrevFile, &CDADADADlg::ClampToFirstFrame);
      break;
    case kTimerForward:
    case kTimerSlow:
      StepFrames(id, &CDADADADlg::StepToNextFile, &CDADADADlg::ClampToLastFrame);
      break;
    case kTimerRelayout: OnRelayoutTimer(); break;
    case kTimerGpsTimeout: OnGpsTimeout(); break;
    default: break;
  }
}

void CDADADADlg::StepFrames(int timerId, bool (CDADADADlg::*stepHandler)(int), bool (CDADADADlg::*boundCheck)()) {
  // holding the slider suspends stepping
  if (m_bDrag) return;
  m_state.m_nCurFrame += m_nSpeedCode;
  bool moved = false;
  if ((this->*boundCheck)()) {
    KillTimer(timerId);
    if (!(this->*stepHandler)(timerId)) {
      // the end of the list
      OnBnClickedStop();
      ResetStepMode(true);
      m_bPaused = true;
      UpdatePlayButton();
      return;
    }
    moved = true;
  }
  SeekTo(m_state.m_nCurFrame);
  if (moved) {
    if (m_pGoogleMap) m_pGoogleMap->SetDrawFlag(1);
    setUpdatesEnabled(true);
  }
}

bool CDADADADlg::ClampToLastFrame() {
  if (m_state.m_nCurFrame <= m_nLastFrame) return false;
  m_state.m_nCurFrame = m_nLastFrame;
  SeekTo(m_state.m_nCurFrame);
  return true;
}

bool CDADADADlg::ClampToFirstFrame() {
  if (m_state.m_nCurFrame >= 0) return false;
  m_state.m_nCurFrame = 0;
  SeekTo(0);
  return true;
}

bool CDADADADlg::StepToNextFile(int timerId) {
  const int next = m_state.m_nCurFileRow + 1;
  const int rows = RowCount();
  if (next >= rows || next > int(m_state.m_table.size())) return false;
  // the last recording without usable frames ends the list
  if (next == rows - 1 && m_state.m_table[size_t(next - 1)].Repairable()) return false;
  setUpdatesEnabled(false);
  if (m_pGoogleMap) m_pGoogleMap->SetDrawFlag(0);
  OnBnClickedNext();
  m_state.m_nCurFrame = 0;
  StartStepTimer(timerId);
  return true;
}

bool CDADADADlg::StepToPrevFile(int timerId) {
  if (m_state.m_nCurFileRow <= 1) return false;
  setUpdatesEnabled(false);
  if (m_pGoogleMap) m_pGoogleMap->SetDrawFlag(0);
  OnBnClickedPrev();
  m_state.m_nCurFrame = m_nLastFrame;
  StartStepTimer(timerId);
  return true;
}

void CDADADADlg::OnRelayoutTimer() {
  KillTimer(kTimerRelayout);
  if (m_nViewMode == 0) {
    OnChannelCh1Ch2();
    return;
  }
  PauseForLayout();
  m_nCutX = m_nCutY = 0;
  m_layout.Relayout(true);
  UpdateFileFocus(false);
  ShowSideWindowsForViewMode();
  FitToScreen();
  ResumeAfterLayout();
}

void CDADADADlg::OnGpsTimeout() {
  if (!m_bGpsFixReceived) {
    if (!m_bPaused) SetGPSIndicator(false);
    KillTimer(kTimerGpsTimeout);
    m_info->update();
  }
  m_bGpsFixReceived = false;
}

}  // namespace viewer
