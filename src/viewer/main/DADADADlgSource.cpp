// Opening a source: the Open command, the start-up open of the first card that needs no password,
// dropped files, and the callback through which the engine asks the window about recordings.
#include <ctime>

#include "controls/dialog/MessageBox.h"
#include "controls/list/CColorListCtrl.h"
#include "controls/message/WindowMessages.h"
#include "controls/misc/CTextProgressCtrl.h"
#include "controls/skin/CVxSkinButton.h"
#include "controls/slider/CBitmapSlider.h"
#include "engine/pz/PZ.h"
#include "platform/LittleEndian.h"
#include "platform/Trace.h"
#include "storage/cardwriter/UiServices.h"
#include "toolbox/CPwdDlg.h"
#include "viewer/lang/TextIds.h"
#include "viewer/state/CardPassword.h"
#include "viewer/app/CDADADAApp.h"
#include "viewer/grid/CGridCtrl.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {
namespace {

constexpr uint32_t kTextFileNotFound = 355;

constexpr unsigned kNormalSpeed = 4;

// Puts the first letter of the drive where the text has its first %c, so a drive starting with E
// turns "disk %c" into "disk E". An empty drive gives a space, and a text without the marker comes
// back unchanged.
std::string WithDriveLetter(std::string text, const std::string& drive) {
  size_t at = text.find("%c");
  if (at != std::string::npos) text.replace(at, 2, std::string(1, drive.empty() ? ' ' : drive[0]));
  return text;
}

// The whole hours between the PC's local time and UTC (daylight saving included), as a signed byte.
int LocalHoursFromUtc() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is in seconds and the division drops the part hour: 19800 (five and a half hours
  // east) gives 5, and -12600 gives -3.
  return static_cast<int8_t>(local.tm_gmtoff / 3600);
}

}  // namespace

// The answer is the request pointer itself for yes and null for no. Other events and a null
// request are answered before the header is read.
void* PlayerEventCB(uint32_t id, void* request, void* context) {
  if (id != kEventKeepRecording || !request) return nullptr;
  const uint8_t* header = static_cast<const uint8_t*>(request);
  return platform::Le32(header + kPZAviHeaderOwnerAt) == kOwnerId ? request : nullptr;
}

void CDADADADlg::ShowWarning(uint32_t textId) {
  WindowMessageBox(this, GetLangString(textId), GetLangString(text::kWarning).c_str(), controls::MB_ICONWARNING);
}

// The reference to the array element lets a new controller land in m_pCtrl itself. Slot and count
// move on only when the slot already held a controller and its path was set. The caller keeps the
// slot within the array.
void CDADADADlg::AddSourceController(int* slot, const std::string& address) {
  PZCtrl*& ctrl = m_pCtrl[size_t(*slot)];
  if (!ctrl) {
    ctrl = PZ_CreateCtrl();
    return;
  }
  PZ_SetSourcePath(ctrl, address);
  *slot += 1;
  m_nCtrlCount += 1;
}

// Only the counters go back to zero. The controllers stay in m_pCtrl, so the next source reuses
// the one in slot 0 with a new path.
void CDADADADlg::ResetSourceControllers() {
  PZ_StopJob(m_pCtrl[0]);
  m_nCtrlCount = 0;
  m_nSlot = 0;
}

void CDADADADlg::AddCardController(const std::string& address) { AddSourceController(&m_nSlot, address); }

void CDADADADlg::OnBnClickedOpen() {
  // Busy covers the dialog and the password prompt too. OpenSource has several early returns, and
  // they all come back here, so the flag is lowered on each of them.
  m_state.m_bBusy = true;
  OpenSource(false);
  m_state.m_bBusy = false;
}

// With silent set, the caller has already put the source kind and paths into m_state, and neither
// the card scan nor the source dialog runs. The close comes first because it clears the password
// and the table of the old source.
void CDADADADlg::OpenSource(bool silent) {
  CloseSource();
  ResetSideWindowsForOpening();
  if (!silent) {
    // Which card needs a password: the saved one is empty after the close, so any protected card does.
    for (const STRUCT_SOURCE& drive : UsableDrives(EnumRemovableDrives())) {
      m_state.m_bPasswordOK = CheckCardPassword(m_pCtrl[0], drive.root, m_state.m_strPassword);
      if (!m_state.m_bPasswordOK) {
        m_state.m_bPasswordNeeded = true;
        continue;
      }
      // The search ends at the first drive the password check accepts. If the first drive is
      // refused and the second accepted, the flag ends false; if all are refused, it stays true
      // and the prompt appears below.
      m_state.m_bPasswordNeeded = false;
      break;
    }
  }
  CSourcegetDlg dialog(m_state, *this, this);
  m_grid->SetScrollPos32(SB_VERT, 0);
  // Cancelling leaves the window as CloseSource left it, with no source open.
  if (!silent && dialog.DoModal() != controls::IDOK) return;

  if (m_state.m_cSourceKind == kSourceList) {
    m_position->Enable(true);
    m_volume->Enable(true);
    PZ_SetSourceType(m_pPlayer, ::kSourceFiles);
  } else if (m_state.m_cSourceKind == kSourceCard) {
    Button(IDC_TOOLBOX)->setEnabled(true);
    PZ_SetSourceType(m_pPlayer, ::kSourceCard);
  }

  if (m_state.m_cSourceKind == kSourceCard) {
    // The front of the drive list is used below and again in ListSourceOpen, so an empty list must
    // end here.
    if (m_state.m_driveList.empty()) {
      ShowWarning(text::kNoVideo);
      OnCardRemoved();
      return;
    }
    if (m_state.m_bPasswordNeeded) {
      toolbox::CPwdDlg prompt(m_fontText, this);
      if (prompt.exec() != QDialog::Accepted) return;
      m_state.m_strPassword = prompt.m_strPassword;
    }
    // Checks the password on the same drive that ListSourceOpen will open, so a wrong entry stops
    // before the card is touched by PZ_OpenCard.
    m_state.m_bPasswordOK = CheckCardPasswordMsg(m_pCtrl[0], m_state.m_driveList.front(), m_state.m_strPassword);
    if (!m_state.m_bPasswordOK) return;
  }
  ListSourceOpen(false);
}

// Listing, the time zone, the table of recordings and the first recording: what the Open command and
// the start-up open share. At start-up a failure closes the source without a message (except for
// missing rights) and the UI state of an opening source is not set.
bool CDADADADlg::ListSourceOpen(bool atStartup) {
  if (m_state.m_cSourceKind == kSourceList) {
    m_nFileCount = PZ_LoadFileListSorted(m_pPlayer, m_state.m_pathList);
    if (m_nFileCount == 0) {
      if (!atStartup) WindowMessageBox(this, GetLangString(kTextFileNotFound), nullptr, controls::MB_ICONINFORMATION);
      OnCardRemoved();
      return false;
    }
  } else if (m_state.m_cSourceKind == kSourceCard) {
    const std::string drive = atStartup ? m_strCardDrive : m_state.m_driveList.front();
    int result = PZ_OpenCard(drive, m_state.m_strPassword);
    if (result == kErrNone) {
      PZ_Close(m_pPlayer);
      m_nFileCount = PZ_LoadFileList(m_pPlayer, nullptr);
      if (m_nFileCount == 0) {
        // The card did open, so it gets the time zone even without recordings. The normal path
        // writes it further down, after this branch has been passed.
        PZ_WriteTimeZone(m_pCtrl[0], drive, LocalHoursFromUtc());
        if (!atStartup) ShowWarning(text::kNoVideo);
        OnCardRemoved();
        return false;
      }
    } else {
      // Missing rights are reported at start-up as well. Otherwise drive, physical and MBR errors
      // and positive codes ask the user to check the disk, and what remains is reported as not
      // formatted.
      if (result == kErrAccessDenied) {
        ShowWarning(text::kNoPrivilege);
      } else if (!atStartup) {
        if (result == kErrDrive || result == kErrPhysical || result == kErrMBR || result > 0)
          AfxMessageBox(WithDriveLetter(GetLangString(text::kMakeSureDisk), drive), controls::MB_ICONWARNING);
        else
          ShowWarning(text::kNotFormatted);
      }
      OnCardRemoved();
      return false;
    }
    PZ_WriteTimeZone(m_pCtrl[0], drive, LocalHoursFromUtc());
  }
  if (!atStartup) SetUIState(10);
  PZ_SetCardVolumePath(m_pCtrl[0], m_state.m_strVolumePath);

  // Zero means no table was delivered, so there is no first recording to open and the playback
  // setup is skipped.
  if (RunTableBuild() != 0) {
    if (atStartup) OnBnClickedPlay();
    m_bPlayNextSkip = true;
    PZ_SetSpeed(m_pPlayer, kNormalSpeed);
    int status = 0;
    PZ_GetFirstFileInfo(m_pPlayer, &status);
    if (m_state.m_cSourceKind == kSourceList || m_state.m_cSourceKind == kSourceCard) PlayIndex(0);
    // Set after PlayIndex, so the window ends up paused on the first recording whatever the flag
    // was before, and the button is drawn to match.
    m_bPaused = true;
    m_bPlayNextSkip = false;
    UpdatePlayButton();
    m_view[0]->update();
    // State 3 adds Save, Delete, Repair and Unlock to the controls that state 10 enabled. A file
    // list does not get them here.
    if (m_state.m_cSourceKind == kSourceCard) SetUIState(3);
    m_list->setEnabled(true);
    m_grid->setEnabled(true);
    SetGridDate();
  }
  return true;
}

// Opens the first usable drive that passes the password check without prompting; protected cards
// are skipped. The scan ends with that drive, even when its device number cannot be read.
void CDADADADlg::ScanAndOpenAtStartup() {
  const std::vector<STRUCT_SOURCE> usable = UsableDrives(EnumRemovableDrives());
  m_nSlot = 0;
  SetGridDate();
  for (const STRUCT_SOURCE& drive : usable) {
    m_state.m_bPasswordOK = CheckCardPassword(m_pCtrl[0], drive.root, m_state.m_strPassword);
    if (!m_state.m_bPasswordOK) continue;
    m_strCardDrive = drive.root;
    m_state.m_cSourceKind = kSourceCard;
    uint32_t number = 0, partition = 0;
    if (!GetDriveDeviceNumber(drive.root[0], &number, &partition)) break;
    AddSourceController(&m_nSlot, "car2://" + std::to_string(number));
    m_state.m_driveList.assign(1, drive.root);
    // A root starting with E gives the volume path \\.\E: without a trailing backslash.
    m_state.m_strVolumePath = std::string("\\\\.\\") + drive.root[0] + ":";
    OpenCardAtStartup();
    break;
  }
}

// Clears the window much as CloseSource does, but keeps m_strCardDrive. CloseSource would empty
// it, and ListSourceOpen reads it as the drive to open at start-up.
void CDADADADlg::OpenCardAtStartup() {
  PZ_Stop(m_pPlayer);
  PZ_Close(m_pPlayer);
  PZ_UninitCard();
  m_bPaused = true;
  UpdatePlayButton();
  m_view[0]->update();
  PZ_StopJob(m_pCtrl[0]);
  // The card is therefore opened with an empty password.
  m_state.m_strPassword.clear();
  m_bPlayNextSkip = false;
  EmptyTable();
  m_progress->hide();
  Button(IDC_OPEN)->setEnabled(true);
  SetUIState(2);
  Button(IDC_TOOLBOX)->setEnabled(true);
  PZ_SetSourceType(m_pPlayer, ::kSourceCard);
  ResetSideWindowsForOpening();
  if (m_state.m_driveList.empty()) {
    OnCardRemoved();
    return;
  }
  ListSourceOpen(true);
}

// Paths and kind are set before OpenSource because a silent open takes them from m_state, and
// CloseSource leaves both alone.
void CDADADADlg::OnDropFiles(const std::vector<std::string>& paths) {
  m_state.m_pathList = paths;
  m_state.m_cSourceKind = kSourceList;
  m_state.m_bBusy = true;
  m_bPaused = true;
  UpdatePlayButton();
  m_view[0]->update();
  m_nStepMode = 0;
  OpenSource(true);
  m_state.m_bBusy = false;
}

}  // namespace viewer
