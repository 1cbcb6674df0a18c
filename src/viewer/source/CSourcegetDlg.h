// The source selection dialog: the card drive (among the removable drives and card images of the
// drive table), a folder of recordings, or one recording file. Apply hands the choice to the main
// window's viewer state; choosing a card also makes its controller through the main window.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/dialog/DialogTemplate.h"
#include "viewer/state/SourceDrives.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace viewer {

class SourceDialogHost;
struct ViewerState;

class CSourcegetDlg : public QDialog {
  Q_OBJECT

 public:
  using STRUCT_DRIVER = STRUCT_SOURCE;

  static constexpr int kTemplateId = 210;
  static constexpr int kDiskId = 1038;
  static constexpr int kDriveBoxId = 1049;
  static constexpr int kPathId = 1094;
  static constexpr int kFolderEditId = 1036;
  static constexpr int kBrowseFolderId = 1001;
  static constexpr int kFileId = 1109;
  static constexpr int kFileEditId = 1093;
  static constexpr int kBrowseFileId = 1000;
  static constexpr int kApplyId = 1005;
  static constexpr int kPasswordEditId = 1025;
  static constexpr int kPasswordMaxChars = 8;
  static const controls::DialogTemplate& Template();

  CSourcegetDlg(ViewerState& state, SourceDialogHost& host, QWidget* parent = nullptr);
  ~CSourcegetDlg() override;

  // Lists the drives without showing the dialog; TRUE always.
  bool ScanDrives();
  void EnumRemovableDrives();
  void CopyUsableDrives();
  // True when index is beyond the usable drives (scanned anew); otherwise the lenient card check of
  // that drive.
  bool CheckDrivePassword(int index, const std::string& drive, const std::string& password);

  const std::vector<STRUCT_DRIVER>& AllDrives() const { return drives_; }
  const std::vector<STRUCT_SOURCE>& UsableDrives() const { return usable_; }
  char Kind() const { return kind_; }

  // Shows the dialog modally (its initialisation first) and returns IDOK or IDCANCEL.
  int DoModal();

  // the handlers, as the controls call them
  void OnDisk();
  void OnFile();
  void OnPath();
  void OnBrowseFile();
  void OnBrowseFolder();
  void OnSelchangeDrive();
  void OnApply();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnInitDialog();
  void SetLangText();
  void SetControlFonts();
  void OnClose();
  void ApplyCard();
  void SelectKind(int radioId);

  ViewerState& state_;
  SourceDialogHost& host_;
  std::vector<STRUCT_DRIVER> drives_;
  std::vector<STRUCT_SOURCE> usable_;
  char kind_ = 0;
  bool initialised_ = false;
  QRadioButton* disk_ = nullptr;
  QRadioButton* path_ = nullptr;
  QRadioButton* file_ = nullptr;
  QComboBox* driveBox_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLineEdit* folderEdit_ = nullptr;
  QLineEdit* fileEdit_ = nullptr;
};

}  // namespace viewer
