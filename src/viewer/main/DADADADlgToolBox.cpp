// The tool box command: the card tool box runs modally over the main window; a format or a removal of
// the card's format ends the program (the tool box has already asked for the Exit command).
#include "controls/skin/CVxSkinButton.h"
#include "engine/pz/PZ.h"
#include "toolbox/CFormatDlg.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {

void CDADADADlg::OnBnClickedToolBox() {
  if (PZ_IsPlaying(m_pPlayer)) OnBnClickedPlay();
  if (m_pGoogleMap) m_pGoogleMap->SetStatusReady();
  toolbox::CFormatDlg toolBox;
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

}  // namespace viewer
