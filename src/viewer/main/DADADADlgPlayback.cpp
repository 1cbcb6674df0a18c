// The play / pause and stop commands and the play button, as opening a source and the table's clicks
// use them.
#include "controls/skin/CVxSkinButton.h"
#include "controls/slider/CBitmapSlider.h"
#include "engine/pz/PZ.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {
namespace {

constexpr unsigned kPauseSkin = 152;
constexpr unsigned kPlaySkin = 153;

bool HasSource(char kind) { return kind == kSourceFile || kind == kSourceList || kind == kSourceCard; }

}  // namespace

void CDADADADlg::OnBnClickedPlay() {
  if (!HasSource(m_cSourceKind) || !PZ_IsOpen(m_pPlayer)) return;
  if (!PZ_IsPlaying(m_pPlayer) && m_nStepMode == 0) {
    m_nSpeedCode = 1;
    PZ_SetVolume(m_pPlayer, 0);
    PZ_Play(m_pPlayer);
    PZ_SetVolume(m_pPlayer, m_nVolume);
    m_bPaused = false;
  } else {
    PZ_SetVolume(m_pPlayer, 0);
    PZ_Pause(m_pPlayer);
    m_nStepMode = 0;
    m_nSpeedCode = 1;
    PZ_SetVolume(m_pPlayer, m_nVolume);
    m_bPaused = true;
  }
  UpdatePlayButton();
}

void CDADADADlg::OnBnClickedStop() {
  if (!HasSource(m_cSourceKind)) return;
  m_nCurFrame = 0;
  m_nStepMode = 0;
  m_nSpeedCode = 1;
  PZ_SetVolume(m_pPlayer, 0);
  PZ_Stop(m_pPlayer);
  PZ_SetVolume(m_pPlayer, m_nVolume);
  m_bPaused = true;
  UpdatePlayButton();
}

void CDADADADlg::UpdatePlayButton() {
  if (m_position && m_position->IsDragging()) return;
  if (controls::CVxSkinButton* play = Button(IDC_PLAY)) {
    play->SetSkin(m_bPaused ? kPlaySkin : kPauseSkin);
    play->update();
  }
}

void CDADADADlg::UpdateFramePos(int frame) { m_nCurFrame = frame; }

}  // namespace viewer
