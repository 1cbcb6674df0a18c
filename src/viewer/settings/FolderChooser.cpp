/*
 * Asks for a folder, a file to open or a file to save, and returns the path, or none when nothing
 * was picked. Each request goes to the replacement chooser if one is set, and otherwise to a Qt
 * file dialog. Folder answers pass one more check, because they are stored as a line of the
 * settings file; file answers are returned as they come.
 */
#include "viewer/settings/FolderChooser.h"

#include <QFileDialog>

#include "controls/dialog/MessageBox.h"
#include "storage/cardwriter/UiServices.h"
#include "viewer/lang/TextIds.h"

namespace viewer {
namespace {

constexpr uint32_t kTextFolderNameLineBreak = 480;

// A local static is constructed on first use, so SetChooser can be called at any time. While it is
// empty it tests false and the Qt dialogs are used.
Chooser& Replacement() {
  static Chooser chooser;
  return chooser;
}

}  // namespace

// Replaces the chooser for all later requests; passing an empty one brings the Qt dialogs back.
void SetChooser(Chooser chooser) { Replacement() = std::move(chooser); }

namespace {

std::optional<std::string> AskForFolder(QWidget* owner, const std::string& title, const std::string& start) {
  if (Replacement()) return Replacement()({true, title, start, false, {}});
  // no new-folder button: the chooser only picks what exists
  QString dir = QFileDialog::getExistingDirectory(owner, QString::fromStdString(title), QString::fromStdString(start),
                                                  QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  // Qt reports a cancel as an empty string, so an empty path can come back only from a replacement
  // chooser.
  if (dir.isEmpty()) return std::nullopt;
  return dir.toStdString();
}

}  // namespace

// The line break check covers the replacement's answer as well as the dialog's. A refused name is
// returned as none, just like a cancel, so ChooseAndStore leaves the stored folder alone.
std::optional<std::string> ChooseFolder(QWidget* owner, const std::string& title, const std::string& start) {
  std::optional<std::string> folder = AskForFolder(owner, title, start);
  // A chosen folder goes into the settings file as one line: a line break in its name would end that
  // line and make the rest of the name settings of its own.
  if (folder && folder->find_first_of("\r\n") != std::string::npos) {
    controls::ShowMessageBox(owner, GetLangString(kTextFolderNameLineBreak), GetLangString(text::kWarning),
                             controls::MB_ICONWARNING);
    return std::nullopt;
  }
  return folder;
}

// Having no title, this form hands the filter to the replacement in the title's place and leaves
// the last field empty.
std::optional<std::string> ChooseOpenFile(QWidget* owner, const std::string& filter, const std::string& start) {
  if (Replacement()) return Replacement()({false, filter, start, false, {}});
  QString file = QFileDialog::getOpenFileName(owner, QString(), QString::fromStdString(start),
                                              QString::fromStdString(filter));
  if (file.isEmpty()) return std::nullopt;
  return file.toStdString();
}

// The fourth field of the request is true only here, which lets a replacement tell saving from
// opening.
std::optional<std::string> ChooseSaveFile(QWidget* owner, const std::string& filter, const std::string& start) {
  if (Replacement()) return Replacement()({false, filter, start, true, {}});
  // the caller asks its own overwrite question
  QString file = QFileDialog::getSaveFileName(owner, QString(), QString::fromStdString(start),
                                              QString::fromStdString(filter), nullptr,
                                              QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
  if (file.isEmpty()) return std::nullopt;
  return file.toStdString();
}

// Here the title has its own place and the filter moves to the last field.
std::optional<std::string> ChooseOpenFile(QWidget* owner, const std::string& title, const std::string& filter,
                                          const std::string& start) {
  if (Replacement()) return Replacement()({false, title, start, false, filter});
  QString file = QFileDialog::getOpenFileName(owner, QString::fromStdString(title), QString::fromStdString(start),
                                              QString::fromStdString(filter));
  if (file.isEmpty()) return std::nullopt;
  return file.toStdString();
}

}  // namespace viewer
