// The control states (sets of controls enabled or disabled together) and closing a source, which
// returns the window to its no-source state.
#include <initializer_list>

#include "controls/list/CColorListCtrl.h"
#include "controls/misc/CTextProgressCtrl.h"
#include "controls/skin/CVxSkinButton.h"
#include "controls/slider/CBitmapSlider.h"
#include "engine/pz/PZ.h"
#include "viewer/grid/CGridCtrl.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {
namespace {

// The transport controls and the run-time command buttons that states 2 and 3 switch.
constexpr int kPlaybackControls[] = {IDC_PLAY, IDC_STOP, IDC_SNAPSHOT, IDC_SAVE, IDC_BACKWARD, IDC_FORWARD,
                                     IDC_PREVIOUS, IDC_NEXT, 1112, 1121, 1113, 1124, 1125, 1126, IDC_SLOW};
constexpr int kOpeningControls[] = {IDC_OPEN, IDC_PLAY, IDC_STOP, IDC_SNAPSHOT, IDC_FORWARD, IDC_BACKWARD,
                                    IDC_PREVIOUS, IDC_NEXT, 1124, 1125, 1126, IDC_SLOW};

}  // namespace

void CDADADADlg::SetUIState(int state, int) {
  auto enable = [this](std::initializer_list<int> ids, bool on) {
    for (int id : ids)
      if (QWidget* w = Button(id)) w->setEnabled(on);
  };
  auto enableAll = [this](const auto& ids, bool on) {
    for (int id : ids)
      if (QWidget* w = Button(id)) w->setEnabled(on);
    // both 1127 buttons: the run-time one and the dialog's own
    m_runTime[size_t(1127 - IDC_RUNTIME_FIRST)]->setEnabled(on);
    m_frameBack->setEnabled(on);
  };
  switch (state) {
    case 0:
      enable({IDC_OPEN}, true);
      [[fallthrough]];
    case 2:
      enableAll(kPlaybackControls, false);
      break;
    case 3:
      enableAll(kPlaybackControls, true);
      EnableSideAndViews(true);
      break;
    case 7:
      enableAll(kPlaybackControls, false);
      enable({IDC_OPEN, IDC_TOOLBOX}, false);
      m_list->setEnabled(false);
      m_grid->setEnabled(false);
      EnableSideAndViews(false);
      break;
    case 10:
      enableAll(kOpeningControls, true);
      break;
    default:
      return;
  }
  m_nUiState = state;
}

void CDADADADlg::EnableSideAndViews(bool on) {
  m_grid->setEnabled(on);
  m_view[0]->setEnabled(on);
  m_volume->Enable(on);
  m_position->Enable(on);
  m_volume->repaint();
  m_position->repaint();
}

void CDADADADlg::CloseSource() {
  if (m_cSourceKind == kSourceFile || m_cSourceKind == kSourceList || m_cSourceKind == kSourceCard) {
    m_bRotate180 = false;
    PZ_SetRotate180(m_pCtrl[0], false);
    m_bRepeat = false;
    m_nSpeedCode = 1;
    m_nStepMode = 0;
    PZ_Stop(m_pPlayer);
    PZ_Close(m_pPlayer);
    PZ_UninitCard();
    m_bPaused = true;
    UpdatePlayButton();
    m_position->SetRange(0, 1);
    UpdateFramePos(0);
  }
  PZ_StopJob(m_pCtrl[0]);
  m_strPassword.clear();
  m_view[0]->update();
  m_info->dateText.clear();
  m_info->timeText.clear();
  m_info->speedText.clear();
  m_info->update();
  EmptyTable();
  m_bGridHeaderSel = false;
  m_nCurFrame = 0;
  m_progress->hide();
  if (QWidget* open = Button(IDC_OPEN)) open->setEnabled(true);
  SetUIState(2);
  SetGridDate();
}

}  // namespace viewer
