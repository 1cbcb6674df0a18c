#include "viewer/settings/FolderChooser.h"

#include <QFileDialog>

namespace viewer {
namespace {

Chooser& Replacement() {
  static Chooser chooser;
  return chooser;
}

}  // namespace

void SetChooser(Chooser chooser) { Replacement() = std::move(chooser); }

std::optional<std::string> ChooseFolder(QWidget* owner, const std::string& title, const std::string& start) {
  if (Replacement()) return Replacement()({true, title, start, false, {}});
  // no new-folder button: the chooser only picks what exists
  QString dir = QFileDialog::getExistingDirectory(owner, QString::fromStdString(title), QString::fromStdString(start),
                                                  QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  if (dir.isEmpty()) return std::nullopt;
  return dir.toStdString();
}

std::optional<std::string> ChooseOpenFile(QWidget* owner, const std::string& filter, const std::string& start) {
  if (Replacement()) return Replacement()({false, filter, start, false, {}});
  QString file = QFileDialog::getOpenFileName(owner, QString(), QString::fromStdString(start),
                                              QString::fromStdString(filter));
  if (file.isEmpty()) return std::nullopt;
  return file.toStdString();
}

std::optional<std::string> ChooseSaveFile(QWidget* owner, const std::string& filter, const std::string& start) {
  if (Replacement()) return Replacement()({false, filter, start, true, {}});
  // the caller asks its own overwrite question
  QString file = QFileDialog::getSaveFileName(owner, QString(), QString::fromStdString(start),
                                              QString::fromStdString(filter), nullptr,
                                              QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
  if (file.isEmpty()) return std::nullopt;
  return file.toStdString();
}

std::optional<std::string> ChooseOpenFile(QWidget* owner, const std::string& title, const std::string& filter,
                                          const std::string& start) {
  if (Replacement()) return Replacement()({false, title, start, false, filter});
  QString file = QFileDialog::getOpenFileName(owner, QString::fromStdString(title), QString::fromStdString(start),
                                              QString::fromStdString(filter));
  if (file.isEmpty()) return std::nullopt;
  return file.toStdString();
}

}  // namespace viewer
