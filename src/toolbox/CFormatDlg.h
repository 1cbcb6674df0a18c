// The card tool box. Other windows also use the class without showing it: its card password checks
// and its backup-folder chooser are services that need no window (an object made without a parent and
// never shown), which the main window calls while it opens a source or stores a folder.
#pragma once

#include <QDialog>
#include <string>

namespace toolbox {

class CFormatDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CFormatDlg(QWidget* parent = nullptr);
  ~CFormatDlg() override;

  // True when the card of drive (its root text, "D:\") accepts password: no password is set on it,
  // or the password is right (PZ_CheckPassword on the main window's first media controller gives 0).
  bool CheckCardPassword(const std::string& drive, const std::string& password);
  // Also true when the card cannot be reached (the check gives -1).
  bool CheckCardPasswordLenient(const std::string& drive, const std::string& password);
  // As CheckCardPassword, and on failure shows what went wrong (administrator rights, a card of
  // 2 GiB or less, a wrong password, a card that cannot be reached).
  static bool CheckCardPasswordMsg(const std::string& drive, const std::string& password);

  // The folder chooser for [FolderPath] Path: on a choice the folder is stored (with a trailing
  // separator), the settings file made hidden and the main window's folder read again; the main
  // window's folder-chosen flag tells whether the user chose one.
  void SelectBackupFolder();

 private:
  // The backup-folder edit (1010) shows the chosen folder when the tool box has its window.
  void ShowBackupFolder(const std::string& folder);
};

}  // namespace toolbox
