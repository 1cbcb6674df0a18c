// The tool box command: the card tool box runs modally over the main window; a format or a removal of
// the card's format ends the program (the tool box has already asked for the Exit command). Also the
// commands the tool box and the backup dialog give the main window through ToolBoxHost.
#include "controls/message/QtMessageTarget.h"
#include "controls/message/WindowMessages.h"
#include "controls/skin/CVxSkinButton.h"
#include "engine/pz/PZ.h"
#include "toolbox/CFormatDlg.h"
#include "viewer/grid/CGridCtrl.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {

void CDADADADlg::OnBnClickedToolBox() {
  if (PZ_IsPlaying(m_pPlayer)) OnBnClickedPlay();
  if (m_pGoogleMap) m_pGoogleMap->SetStatusReady();
  toolbox::CFormatDlg toolBox(m_state, *this);
  toolBox.DoModal();
  if (!toolBox.m_bFormatDone) return;
  if (m_pGoogleMap) m_pGoogleMap->SetStatusReady();
  PZ_StopJob(m_pCtrl[0]);
  update();
  if (QWidget* open = Button(IDC_OPEN)) open->setEnabled(true);
  for (int id : {IDC_PLAY, IDC_STOP, IDC_SNAPSHOT, IDC_SAVE, IDC_BACKWARD, IDC_FORWARD, IDC_NEXT, IDC_PREVIOUS,
                 IDC_SLOW, IDC_FRAME_BACK})
    if (QWidget* button = Button(id)) button->setEnabled(false);
}

QFont CDADADADlg::GridFont() const { return m_grid ? m_grid->font() : m_fontText; }

void CDADADADlg::RefreshLanguage() {
  UpdateLangText();
  m_layout.UpdateLangText();  // the button tooltips
  SetGridDate();
}

void CDADADADlg::PostAboutBox() { platform::PostMessage(controls::TargetOf(this), WM_SYSCOMMAND, IDM_ABOUTBOX, 0); }

// Through the Exit button's command, as a click on it would end the program.
void CDADADADlg::ExitAfterFormat() {
  platform::SendMessage(controls::TargetOf(this), controls::WM_COMMAND, controls::MAKEWPARAM(IDC_EXIT, controls::BN_CLICKED),
                        0, {});
}

}  // namespace viewer
