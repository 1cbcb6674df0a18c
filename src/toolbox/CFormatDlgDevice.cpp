// The tool box's commands on the card's settings: device settings, time zone and password in the
// settings sector, the device-settings file on the card, and the crash-mark thresholds it keeps in
// the shared viewer state. They run on the UI thread and call the card synchronously.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>

#include "controls/dialog/MessageBox.h"
#include "controls/list/CBtnListCtrl.h"
#include "controls/list/CSettingCtrl.h"
#include "controls/list/NumberText.h"
#include "engine/pz/PZ.h"
#include "storage/cardwriter/UiServices.h"
#include "toolbox/CFormatDlg.h"
#include "toolbox/DeviceSettingList.h"
#include "toolbox/core/CardRootFile.h"
#include "toolbox/core/DeviceSettingTable.h"
#include "toolbox/gsensor/CGSensor.h"
#include "toolbox/ToolBoxHost.h"
#include "viewer/lang/TextIds.h"
#include "viewer/state/ViewerState.h"

namespace toolbox {
namespace {

using enum CFormatDlgIds::ControlId;

using namespace controls;

// string ids
constexpr uint32_t kSettingFinished = 309;
// These are ids into the language table, which GetLangString resolves at the moment of use, so the
// messages follow the current UI language.
constexpr uint32_t kEnterNewPassword = 317, kPasswordsDiffer = 319, kPasswordFinished = 316;
constexpr uint32_t kOldPasswordWrong = 320, kEnterOldPassword = 318;
constexpr uint32_t kInvalidValue = 189;
constexpr uint32_t kNoSettingFile = 217;
constexpr uint32_t kListTitles[] = {209, 210, 211};
// A position here is both the list row and the index into m_CrashLevel and m_CrashMarkEnable.
// Reordering the ids would attach the stored thresholds to other captions. kUserLockPointRow
// counts in the same order from 0, so 5 is the last entry.
constexpr uint32_t kListRows[] = {190, 164, 165, 167, 166, 177};

// The box must hold whole hours in rising order from here: item 0 gives -12, item 12 gives 0 and
// item 21 gives 9.
constexpr int kTimeZoneOfFirstItem = -12;
constexpr int kUserLockPointRow = 5;
// The limit itself is allowed: 2.0 passes the check in OnApplyCrashLevel, 2.01 does not.
constexpr double kMaxThreshold = 2.0;

// Callback for the crash list. It answers 1 for the one row that gets no threshold text and no
// range check.
int IsUserLockPointRow(int row) { return row == kUserLockPointRow ? 1 : 0; }

// A row's box ticked: the threshold stays as typed; Apply takes it.
int AcceptRowClick(int, const QString&) { return 0; }

}  // namespace

// Both arguments are control ids, so one handler can serve several slider and edit pairs. If
// either id is missing or belongs to another widget type, nothing is written.
void CFormatDlg::OnCustomdrawLevel(int slider, int edit) {
  auto* echo = qobject_cast<QLineEdit*>(Item(edit));
  auto* level = qobject_cast<QSlider*>(Item(slider));
  if (echo && level) echo->setText(QString::number(level->value()));
}

void CFormatDlg::OnSetDevice() {
  if (WorkerRunning()) return;
  const std::string drive = DriveText();
  SaveMapVisible();
  // Choices go to the card as the position in the box, not as its text, so the order of the box
  // items is part of the stored format. A missing box counts as item 0.
  auto selection = [this](int id) {
    auto* box = qobject_cast<QComboBox*>(Item(id));
    return static_cast<uint8_t>(box ? box->currentIndex() : 0);
  };
  auto position = [this](int axis) { return static_cast<uint8_t>(m_levels[axis] ? m_levels[axis]->value() : 0); };
  const int result = PZ_WriteDeviceSettings(Controller(), drive, selection(IDC_RESOLUTION_BOX),
  selection(IDC_FRAME_RATE_BOX), selection(IDC_TV_OUT_BOX),
                                            selection(IDC_MIC_BOX), position(0), position(1), position(2));
  // Only 0 is success here; any other result ends in the message that names the drive.
  if (result == 0) Box(kSettingFinished, MB_ICONINFORMATION);
  else BoxText(MakeSureDiskText(drive), MB_ICONWARNING);
}

void CFormatDlg::OnSetTimeZone() {
  if (WorkerRunning()) return;
  const std::string drive = DriveText();
  auto* zones = qobject_cast<QComboBox*>(Item(IDC_TIME_ZONE_BOX));
  const int hours = (zones ? zones->currentIndex() : 0) + kTimeZoneOfFirstItem;
  if (PZ_WriteTimeZone(Controller(), drive, hours) == kCardNotReachable) BoxText(MakeSureDiskText(drive),
  MB_ICONWARNING);
  else Box(kSettingFinished, MB_ICONINFORMATION);
}

// The order matters: an empty form is turned away first, then the source is closed, and only then
// are the passwords compared, the drive checked and the card written. Of all the ways out below
// the closing, only kCardDone asks the host to open again.
void CFormatDlg::OnSetPassword() {
  if (WorkerRunning()) return;
  auto* oldEdit = qobject_cast<QLineEdit*>(Item(IDC_OLD_PASSWORD));
  auto* newEdit = qobject_cast<QLineEdit*>(Item(IDC_NEW_PASSWORD));
  auto* confirmEdit = qobject_cast<QLineEdit*>(Item(IDC_CONFIRM_PASSWORD));
  if (!oldEdit || !newEdit || !confirmEdit) return;
  const std::string oldPassword = oldEdit->text().toStdString();
  const std::string newPassword = newEdit->text().toStdString();
  const std::string confirm = confirmEdit->text().toStdString();
  // Used after success and after a wrong old password. The other results keep the typed text, so
  // the person can try again without retyping.
  auto clearAll = [&] {
    for (QLineEdit* e : {oldEdit, newEdit, confirmEdit}) e->clear();
  };
  // With the password accepted, old empty, new "abc" and confirm empty, this asks for the new
  // password. With an old password typed, the same input goes on and meets the "differ" message
  // instead.
  if (m_bPasswordAccepted && oldPassword.empty() && (newPassword.empty() || confirm.empty())) {
    Box(kEnterNewPassword, MB_ICONINFORMATION);
    return;
  }
  // the card is let go before its password changes, whatever comes of it
  m_state.m_bBusy = true;
  // The busy flag covers just this call. It must be lowered before the returns below, or it would
  // stay set after a refused change.
  m_host.CloseSource();
  m_state.m_bBusy = false;
  if (newPassword != confirm) {
    Box(kPasswordsDiffer, MB_ICONINFORMATION);
    return;
  }
  if (!m_driveBox || m_driveBox->currentIndex() < 0) {
    Box(viewer::text::kSelectDisk, MB_ICONWARNING);
    return;
  }
  const std::string drive = DriveText();
  SaveMapVisible();
  // The old password stays in its box, since only the new one was turned down.
  if (!viewer::CheckPasswordText(newPassword)) {
    newEdit->clear();
    confirmEdit->clear();
    return;
  }
  switch (PZ_ChangePassword(Controller(), drive, oldPassword, newPassword)) {
    case kCardDone:
      Box(kPasswordFinished, MB_ICONINFORMATION);
      clearAll();
      // In Qt, accept() hides the dialog and sets its result but does not destroy the object at
      // once, so the controller and m_host can still be used below. The job is stopped before the
      // host opens the card again.
      QDialog::accept();
      PZ_StopJob(Controller());
      // the card is opened again, with its new password
      m_host.OnBnClickedOpen();
      break;
    case kCardNotReachable:
    case kCardWriteFailed: BoxText(MakeSureDiskText(drive), MB_ICONWARNING); break;
    case kCardOldPasswordWrong:
      Box(kOldPasswordWrong, MB_ICONINFORMATION);
      clearAll();
      break;
    case kCardOldPasswordMissing: Box(kEnterOldPassword, MB_ICONINFORMATION); break;
    default: break;
  }
}

// Fills the list from the shared state; OnApplyCrashLevel is the way back.
void CFormatDlg::InitCrashLevelList() {
  if (!m_crashList) return;
  m_crashList->setFont(m_host.TextFont());
  if (m_tab) {
    // Qt moves a widget to 0, 0 when its parent changes, so the rectangle is read first and set
    // again afterwards. From then on it counts from the tab's corner, not the dialog's.
    const QRect place = m_crashList->geometry();
    m_crashList->setParent(m_tab);
    m_crashList->setGeometry(place);
  }
  std::vector<QString> titles, rows;
  for (uint32_t id : kListTitles) titles.push_back(QString::fromStdString(GetLangString(id)));
  for (uint32_t id : kListRows) rows.push_back(QString::fromStdString(GetLangString(id)));
  m_crashList->Init(titles, rows, &IsUserLockPointRow, &AcceptRowClick);
  for (int row = 0; row < int(std::size(kListRows)); ++row) {
    m_crashList->SetCheck(row, m_state.m_CrashMarkEnable[size_t(row)]);
    if (row != kUserLockPointRow) m_crashList->SetEditText(row, QString::asprintf("%.2f",
    m_state.m_CrashLevel[size_t(row)]));
  }
}

void CFormatDlg::OnApplyCrashLevel() {
  if (!m_crashList) return;
  for (int row = 0; row < int(std::size(kListRows)); ++row) {
    // The lock point row passes through here too, but the range check below leaves it out.
    const double value = LeadingNumber(m_crashList->GetEditText(row));
    // a threshold is more than 0 and at most 2 G: nothing at or below 0 (a text that is no number
    // reads as 0) is taken
    if (row != kUserLockPointRow && (value > kMaxThreshold || value <= 0)) {
      // This row's stored threshold has not been overwritten yet, so the edit goes back to the
      // last accepted value, shown with two decimals.
      m_crashList->SetEditText(row, QString::asprintf("%1.2f", m_state.m_CrashLevel[size_t(row)]));
      Box(kInvalidValue, MB_ICONERROR);
      return;
    }
    m_state.m_CrashLevel[size_t(row)] = value;
    m_state.m_CrashMarkEnable[size_t(row)] = m_crashList->GetCheck(row);
  }
  m_state.m_CrashLevelAuto = IsChecked(IDC_CRASH_LEVEL_AUTO) ? 1 : 0;
  m_state.m_ShowLockPoint = 1;
  m_state.m_ShowDriveAssist = IsChecked(IDC_SHOW_DRIVE_ASSIST_POINT) ? 1 : 0;
  // the map's marks cleared, the group's GPS and acceleration data read again, the track redrawn
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // This must come after the new thresholds and flags are in m_state. It runs under the wait
  // cursor, which is taken off again straight afterwards.
  m_host.RefreshMapAndGSensor(false, true, true, true);
  QApplication::restoreOverrideCursor();
  // update() only queues a repaint; without a graph window there is nothing to redraw.
  if (CGSensor* graph = m_host.GSensorWindow()) graph->update();
}

void CFormatDlg::OnWriteSettingFile() { WriteDeviceSettingFile(); }

// Builds the whole image in memory before touching the card, so a value out of range leaves the
// card's file as it was.
void CFormatDlg::WriteDeviceSettingFile() {
  if (!m_driveBox || m_driveBox->currentIndex() < 0) {
    Box(viewer::text::kSelectDisk, MB_ICONWARNING);
    return;
  }
  // Stays None when there is no setting list, in which case the message below is the one for lack
  // of memory.
  ImageBuildError error = ImageBuildError::None;
  const std::optional<std::vector<uint8_t>> image =
      m_settingList ? BuildDeviceSettingImage(*m_settingList, &error) : std::nullopt;
  if (!image) {
    // a raw value whose byte would wrap is not written as another value
    Box(error == ImageBuildError::ValueOutOfRange ? kInvalidValue : viewer::text::kNoMemory, MB_ICONWARNING);
    return;
  }
  const std::string drive = DriveText();
  // The empty test must come first, because drive[0] is taken as the drive letter.
  if (drive.empty() || WriteCardRootFile(drive[0], kDeviceSettingFileName, DeviceSettingFileBytes(*image)) !=
                           CardFileStatus::Ok) {
    Box(viewer::text::kCardLocked, MB_ICONWARNING);
    return;
  }
  Box(kSettingFinished, MB_ICONWARNING);
}

// Returns true only when the file was read. On failure the person has already been told and
// m_settingFile keeps its earlier content.
bool CFormatDlg::ReadDeviceSettingFile() {
  const std::string drive = DriveText();
  std::vector<uint8_t> file;
  if (drive.empty() || ReadCardRootFile(drive[0], kDeviceSettingFileName, file) != CardFileStatus::Ok) {
    Box(kNoSettingFile, MB_ICONWARNING);
    return false;
  }
  // the parser stops after the text, before the file's name behind the image
  ParseDeviceSettingImage(file.data(), file.size());
  // The move comes last because it gives the buffer away, and the parser above still needs it.
  m_settingFile = std::move(file);
  return true;
}

void CFormatDlg::OnResetSettings() {
  if (m_settingList) m_settingList->ResetDefaults();
}

}  // namespace toolbox
