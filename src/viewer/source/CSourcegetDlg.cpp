/*
 * Lets the user pick a card drive, a folder or a recording file and puts the choice into the
 * shared ViewerState. DoModal makes the controls once and runs the modal loop; the handlers of the
 * radio buttons, the browse buttons and the drive box keep kind_ up to date, and OnApply goes by
 * kind_, not by the radio buttons. A folder or file needs only its text, while a card also goes
 * through the host, which lets the former controllers go before the new one is added. The
 * remembered drive passes from one dialog to the next through m_driveList.
 */
#include "viewer/source/CSourcegetDlg.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/dialog/CDlgFontHelper.h"
#include "controls/dialog/DialogPlacement.h"
#include "controls/dialog/MessageBox.h"
#include "controls/dialog/Window.h"
#include "controls/fonts/CaptionFit.h"
#include "controls/message/WindowMessages.h"
#include "engine/pz/PZ.h"
#include "platform/DriveTable.h"
#include "platform/Trace.h"
#include "platform/profile/PrivateProfile.h"
#include "storage/cardwriter/UiServices.h"
#include "viewer/app/CDADADAApp.h"
#include "viewer/lang/TextIds.h"
#include "viewer/settings/FolderChooser.h"
#include "viewer/settings/SettingsFile.h"
#include "viewer/source/SourceDialogHost.h"
#include "viewer/state/CardPassword.h"
#include "viewer/state/ViewerState.h"

namespace viewer {
namespace {

using namespace controls;

constexpr uint32_t kTextOpen = 401;
constexpr uint32_t kTextSdCard = 402;
constexpr uint32_t kTextPassword = 403;
constexpr uint32_t kTextPath = 126;
constexpr uint32_t kTextFile = 32798;
constexpr const char* kRecordingFilter = "Files(*.avi) (*.avi *.AVI)";
constexpr int kPasswordLabelId = 1200;
constexpr int kDriveTextMax = 255;

}  // namespace

// The ids are what OnInitDialog finds the controls by, so both must change together. Except for
// the "..." buttons, the captions stand only until SetLangText replaces them.
const DialogTemplate& CSourcegetDlg::Template() {
  static const DialogTemplate t{
      kTemplateId, 340, 129, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 8, 400, false,
      "Microsoft Sans Serif", "Select Disk", false,
      {
          {kDiskId, ControlClass::Button, 14, 14, 70, 10, WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0, "DISK"},
          {kDriveBoxId, ControlClass::ComboBox, 90, 12, 236, 60, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, ""},
          {kPathId, ControlClass::Button, 14, 38, 70, 10, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, "PATH"},
          {kFolderEditId, ControlClass::Edit, 90, 36, 210, 13, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, ""},
          {kBrowseFolderId, ControlClass::Button, 304, 36, 22, 13, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, "..."},
          {kFileId, ControlClass::Button, 14, 62, 70, 10, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, "FILE"},
          {kFileEditId, ControlClass::Edit, 90, 60, 210, 13, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, ""},
          {kBrowseFileId, ControlClass::Button, 304, 60, 22, 13, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, "..."},
          {kApplyId, ControlClass::Button, 276, 104, 50, 16, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "Apply"},
          {kPasswordLabelId, ControlClass::Static, 14, 86, 70, 10, WS_CHILD, 0, "Password:"},
          {kPasswordEditId, ControlClass::Edit, 90, 84, 100, 13, WS_CHILD | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, 0, ""},
          {IDC_STATIC, ControlClass::Static, 200, 86, 100, 10, WS_CHILD, 0, ""},
      }};
  return t;
}

// No control exists yet: OnInitDialog makes them. ScanDrives and CheckDrivePassword use none and
// work without DoModal, but a handler that touches a control needs it first. state and host are
// held by reference and must outlive the dialog.
CSourcegetDlg::CSourcegetDlg(ViewerState& state, SourceDialogHost& host, QWidget* parent)
    : QDialog(parent), state_(state), host_(host) {}

CSourcegetDlg::~CSourcegetDlg() = default;

// The order matters, as usable_ is filtered from the drives_ that the first call fills.
bool CSourcegetDlg::ScanDrives() {
  EnumRemovableDrives();
  CopyUsableDrives();
  return true;
}

// The viewer:: prefix is needed: inside the class the plain name finds this member, which hides
// the free function that scans. The same holds for UsableDrives below.
void CSourcegetDlg::EnumRemovableDrives() { drives_ = viewer::EnumRemovableDrives(); }

void CSourcegetDlg::CopyUsableDrives() { usable_ = viewer::UsableDrives(drives_); }

// The drive text is ignored; index alone picks the drive, counted in the fresh scan and not in
// usable_.
bool CSourcegetDlg::CheckDrivePassword(int index, const std::string&, const std::string& password) {
  const std::vector<STRUCT_SOURCE> usable = viewer::UsableDrives(viewer::EnumRemovableDrives());
  if (index < 0 || index >= int(usable.size())) return true;
  return CheckCardPasswordLenient(host_.FirstController(), usable[size_t(index)].root, password);
}

int CSourcegetDlg::DoModal() {
  // A second DoModal on the same object skips this, so it shows the earlier drive list and texts
  // without a new scan.
  if (!initialised_) OnInitDialog();
  return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CSourcegetDlg::OnInitDialog() {
  initialised_ = true;
  CreateDialogControls(this, Template());
  CDlgFontHelper().Apply(this, Template(), 96.0);
  controls::CentreOverOwnerOnShow(this);
  // These lookups have to come after CreateDialogControls and before SetLangText, which uses the
  // pointers unchecked.
  disk_ = qobject_cast<QRadioButton*>(GetDlgItem(this, kDiskId));
  path_ = qobject_cast<QRadioButton*>(GetDlgItem(this, kPathId));
  file_ = qobject_cast<QRadioButton*>(GetDlgItem(this, kFileId));
  driveBox_ = qobject_cast<QComboBox*>(GetDlgItem(this, kDriveBoxId));
  password_ = qobject_cast<QLineEdit*>(GetDlgItem(this, kPasswordEditId));
  folderEdit_ = qobject_cast<QLineEdit*>(GetDlgItem(this, kFolderEditId));
  fileEdit_ = qobject_cast<QLineEdit*>(GetDlgItem(this, kFileEditId));
  SetLangText();
  password_->setEnabled(state_.m_bPasswordNeeded);

  disk_->setChecked(true);
  ScanDrives();
  // Items are added in the order of usable_, so an index of the drive box is also an index into
  // usable_; ApplyCard relies on that.
  for (const STRUCT_SOURCE& drive : usable_) driveBox_->addItem(QString::fromStdString(drive.root));
  if (!usable_.empty()) driveBox_->setCurrentIndex(0);
  if (!state_.m_driveList.empty()) {
    // findText gives -1 when the remembered card is no longer listed, and the first drive then
    // stays selected.
    int remembered = driveBox_->findText(QString::fromStdString(state_.m_driveList.front()));
    if (remembered >= 0) driveBox_->setCurrentIndex(remembered);
  }
  // setChecked emits no clicked signal, so the kind that goes with the checked button is set by
  // hand.
  kind_ = kSourceCard;
  folderEdit_->setText(QString::fromStdString(
      platform::GetPrivateProfileString(kSectionFolderPath, kKeyPath, GetCurrentDir(), GetIniPath())));
  // the password edit takes at most eight characters; deleting always works
  password_->installEventFilter(this);
  SetControlFonts();

  connect(disk_, &QRadioButton::clicked, this, [this] { OnDisk(); });
  connect(file_, &QRadioButton::clicked, this, [this] { OnFile(); });
  connect(path_, &QRadioButton::clicked, this, [this] { OnPath(); });
  connect(qobject_cast<QPushButton*>(GetDlgItem(this, kBrowseFileId)), &QPushButton::clicked, this, [this] { OnBrowseFile(); });
  connect(qobject_cast<QPushButton*>(GetDlgItem(this, kBrowseFolderId)), &QPushButton::clicked, this,
          [this] { OnBrowseFolder(); });
  // activated comes only from the user's own choice, so selecting a drive in code starts no
  // password check.
  connect(driveBox_, &QComboBox::activated, this, [this] { OnSelchangeDrive(); });
  auto* apply = qobject_cast<QPushButton*>(GetDlgItem(this, kApplyId));
  apply->setDefault(true);
  connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
  controls::FitCaptions(this);
}

void CSourcegetDlg::SetLangText() {
  setWindowTitle(QString::fromStdString(GetLangString(kTextOpen)));
  disk_->setText(QString::fromStdString(GetLangString(kTextSdCard)));
  path_->setText(QString::fromStdString(GetLangString(kTextPath)));
  file_->setText(QString::fromStdString(GetLangString(kTextFile)));
  qobject_cast<QPushButton*>(GetDlgItem(this, kApplyId))->setText("OK");
  if (QWidget* label = GetDlgItem(this, kPasswordLabelId))
    if (auto* text = qobject_cast<QLabel*>(label)) text->setText(QString::fromStdString(GetLangString(kTextPassword)));
}

void CSourcegetDlg::SetControlFonts() {
  setFont(host_.TextFont());
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setFont(host_.TextFont());
}

bool CSourcegetDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == password_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Arrow keys bring no text, and Delete or Enter bring a control character, so none of them
    // counts as typing.
    const bool typesText = !key->text().isEmpty() && key->text()[0].isPrint();
    // Returning true swallows the key. With text selected the key passes, since it replaces the
    // selection: eight characters with three selected become six.
    if (typesText && key->key() != Qt::Key_Backspace && password_->text().size() >= kPasswordMaxChars &&
        !password_->hasSelectedText())
      return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Only moves the radio buttons. setChecked does not run OnDisk, OnFile or OnPath, so callers set
// kind_ themselves.
void CSourcegetDlg::SelectKind(int radioId) {
  disk_->setChecked(radioId == kDiskId);
  path_->setChecked(radioId == kPathId);
  file_->setChecked(radioId == kFileId);
}

void CSourcegetDlg::OnDisk() { kind_ = kSourceCard; }
void CSourcegetDlg::OnFile() { kind_ = kSourceFile; }
void CSourcegetDlg::OnPath() { kind_ = kSourceList; }

void CSourcegetDlg::OnBrowseFile() {
  if (auto chosen = ChooseOpenFile(this, kRecordingFilter, GetCurrentDir())) fileEdit_->setText(QString::fromStdString(*chosen));
  // This runs after a cancelled chooser too, with the edit's text left as it was; a cancelled
  // folder chooser changes nothing.
  SelectKind(kFileId);
  kind_ = kSourceFile;
}

void CSourcegetDlg::OnBrowseFolder() {
  // The path is taken once, so that the read, the write and the hidden attribute all concern the
  // same file.
  const std::string ini = GetIniPath();
  std::string start = platform::GetPrivateProfileString(kSectionFolderPath, kKeyPath, GetCurrentDir(), ini);
  std::optional<std::string> chosen = ChooseFolder(this, GetLangString(text::kSelectBackupFolder), start);
  if (!chosen) return;
  std::string folder = WithTrailingSeparator(*chosen);
  // The folder is saved as soon as it is chosen, so leaving the dialog without applying does not
  // undo it. "/data/rec" is stored as "/data/rec/". The write may create the file, which is why
  // the attribute is set after it.
  platform::WritePrivateProfileString(kSectionFolderPath, kKeyPath, folder, ini);
  MakeSettingsFileHidden(ini);
  folderEdit_->setText(QString::fromStdString(folder));
  SelectKind(kPathId);
  kind_ = kSourceList;
}

void CSourcegetDlg::OnSelchangeDrive() {
  if (driveBox_->currentIndex() < 0 || usable_.empty()) return;
  SelectKind(kDiskId);
  kind_ = kSourceCard;
  // The check is made with an empty password: it passes for a card without one and for a card that
  // cannot be reached, and only otherwise is the password edit enabled.
  const bool passes = CheckDrivePassword(driveBox_->currentIndex(), std::string(), std::string());
  state_.m_bPasswordNeeded = !passes;
  password_->setEnabled(state_.m_bPasswordNeeded);
}

void CSourcegetDlg::closeEvent(QCloseEvent* event) {
  OnClose();
  QDialog::closeEvent(event);
}

// Leaves the selected drive's root as the only entry, which the next dialog's OnInitDialog looks
// up to select it again. With no drives listed the entry is an empty string.
void CSourcegetDlg::OnClose() {
  state_.m_driveList.clear();
  state_.m_driveList.push_back(driveBox_->currentText().left(kDriveTextMax).toStdString());
  host_.ShowCurrentFramePos();
}

// An empty edit returns without accept(), so the dialog stays open and the shared state keeps its
// former source.
void CSourcegetDlg::OnApply() {
  host_.ShowCurrentFramePos();
  switch (kind_) {
    case kSourceFile: {
      kind_ = kSourceList;
      std::string text = fileEdit_->text().toStdString();
      if (text.empty()) return;
      state_.m_strFilePath = text;
      // assign drops the former paths, as in the folder case, so m_pathList holds just the latest
      // choice. m_strFilePath and m_strFolderPath do not clear each other.
      state_.m_pathList.assign(1, text);
      state_.m_cSourceKind = kSourceList;
      accept();
      return;
    }
    case kSourceList: {
      std::string text = folderEdit_->text().toStdString();
      if (text.empty()) return;
      state_.m_strFolderPath = text;
      state_.m_pathList.assign(1, text);
      state_.m_cSourceKind = kSourceList;
      accept();
      return;
    }
    case kSourceCard:
      ApplyCard();
      return;
    default:
      return;
  }
}

void CSourcegetDlg::ApplyCard() {
  const int index = driveBox_->currentIndex();
  // The index is -1 when no drive is listed, which brings up the message and keeps the dialog
  // open.
  if (index < 0 || index >= int(usable_.size())) {
    AfxMessageBox(GetLangString(text::kSelectDisk), MB_ICONINFORMATION);
    return;
  }
  state_.m_source = usable_[size_t(index)];
  // Has to come before AddCardController, which takes the next slot: the count must start from
  // none again for the new card.
  host_.ResetSourceControllers();
  state_.m_driveList.clear();
  std::string password = password_->text().toStdString();
  // Looks only at the characters and shows its own message; an empty password passes. Whether the
  // password opens the card is not tested here.
  if (!CheckPasswordText(password)) {
    password_->clear();
    return;
  }
  state_.m_strPassword = password;
  const std::string& root = usable_[size_t(index)].root;
  uint32_t number = 0, partition = 0;
  if (GetDriveDeviceNumber(root[0], &number, &partition)) {
    state_.m_strVolumePath = std::string("\\\\.\\") + root[0] + ":";
    host_.AddCardController("car2://" + std::to_string(number));
    state_.m_driveList.push_back(root);
  }
  state_.m_cSourceKind = kSourceCard;
  accept();
}

}  // namespace viewer
