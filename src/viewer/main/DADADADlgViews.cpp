// The view commands: view size and the three view modes, the channels of the video views, the
// picture ratio in full screen and the rotation by 180 degrees.
#include "controls/skin/CVxSkinButton.h"
#include "engine/pz/PZ.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {
namespace {

constexpr unsigned kLargeViewSkin = 281;  // shown while the view is large (mode 0)
constexpr unsigned kSmallViewSkin = 280;
constexpr int kDisplayModes = 3;

}  // namespace

void CDADADADlg::PauseForLayout() {
  if (!PZ_IsPlaying(m_pPlayer)) return;
  m_bWasPlaying = true;
  OnBnClickedPlay();
}

void CDADADADlg::ResumeAfterLayout() {
  if (!m_bWasPlaying) return;
  m_bWasPlaying = false;
  OnBnClickedPlay();
}

void CDADADADlg::OnBnClickedViewSize() {
  if (m_pGSensorWidget && !m_bGraphDataReady) return;
  PauseForLayout();
  if (m_nViewMode != 0) {
    OnViewSizeChange(0);
    Button(IDC_VIEW_SIZE)->SetSkin(kLargeViewSkin);
  } else {
    OnViewSizeChange(2);
    Button(IDC_VIEW_SIZE)->SetSkin(kSmallViewSkin);
  }
  ResumeAfterLayout();
}

void CDADADADlg::ChangeViewModeCommand(int mode) {
  if (m_nViewMode == mode) return;
  if (m_pGSensorWidget && !m_bGraphDataReady) return;
  PauseForLayout();
  OnViewSizeChange(mode);
  ResumeAfterLayout();
}

void CDADADADlg::OnChannelCh1() { ChangeViewModeCommand(1); }
void CDADADADlg::OnChannelCh2() { ChangeViewModeCommand(0); }
void CDADADADlg::OnChannelCh1Ch2() { ChangeViewModeCommand(2); }

void CDADADADlg::OnViewSizeChange(int mode) {
  if (mode == m_nViewMode) return;
  setUpdatesEnabled(false);
  m_nPrevViewMode = m_nViewMode;
  m_nViewMode = mode;
  m_nCutX = m_nCutY = 0;
  if (m_pGoogleMap) m_pGoogleMap->SetOffline(false);
  m_layout.Relayout(true);
  UpdateFileFocus(false);
  if (mode == 0) {
    if (m_pMapWidget) m_pMapWidget->hide();
    if (m_pGSensorWidget) m_pGSensorWidget->hide();
  } else {
    ShowSideWindowsForViewMode();
  }
  FitToScreen();
  m_checkAll.MoveToLayout(this, m_nViewMode);
  UpdateOverlayPos();
  setUpdatesEnabled(true);
  setFocus();
}

void CDADADADlg::OnMapLaidOut() {
  if (!m_pGoogleMap) return;
  // a window that was shown once gets no parent-change event when it becomes a child of the same
  // parent: its floating fixed size is lifted here, and the layout's place applied again
  m_pGoogleMap->KeepFloatingSize();
  if (!m_pGoogleMap->isWindow() && m_layout.map.IsEnabled() && m_layout.map.DockMark() == 0) m_layout.map.Move();
  if (!m_pGoogleMap->JS2C_ConnectTest() || RowCount() < 2) {
    m_pGoogleMap->SetOffline(true);
    m_pGoogleMap->UpdateMapWindow();
  }
  m_pGoogleMap->update();
}

void CDADADADlg::ReturnToViewMode() {
  if (m_nViewMode == 1)
    OnChannelCh1();
  else if (m_nViewMode == 2)
    OnChannelCh1Ch2();
  else
    NextDisplayMode();
}

void CDADADADlg::NextDisplayMode() {
  m_nDisplayMode = (m_nDisplayMode + 1) % kDisplayModes;
  PZ_SetDisplayMode(m_pPlayer, m_nDisplayMode);
  update();
}

void CDADADADlg::OnRatio() {
  m_bRatio = !m_bRatio;
  PZ_SetRatioMode(m_pCtrl[0], m_bRatio);
  if (!PZ_IsPlaying(m_pPlayer) && m_nStepMode == 0) SeekTo(m_state.m_nCurFrame);
}

void CDADADADlg::OnRotate180() {
  m_bRotate180 = !m_bRotate180;
  PZ_SetRotate180(m_pCtrl[0], m_bRotate180);
  m_view[0]->update();
  if (PZ_IsPlaying(m_pPlayer) || m_nStepMode != 0) return;
  // two seeks redraw the turned picture; at the first frame (or before any) both go to frame 0
  SeekTo(m_state.m_nCurFrame == 1 ? 1 : m_state.m_nCurFrame - 2);
  SeekTo(m_state.m_nCurFrame - 1);
}

}  // namespace viewer
