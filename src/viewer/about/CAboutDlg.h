// The About box: the program icon, the version line, a line with the build date, and OK.
#pragma once

#include <QDialog>

#include "controls/dialog/DialogTemplate.h"

namespace viewer {

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 100;
  static constexpr int kIconId = 1122;
  static constexpr int kVersionId = 1121;
  static constexpr int kBuildDateId = 1135;
  static constexpr int kWebAddressId = 1136;
  static constexpr int kPictureId = 1123;
  static const controls::DialogTemplate& Template();

  explicit CAboutDlg(QWidget* parent = nullptr);

  // The version line for a version text.
  static QString VersionLine(const QString& version);

 private:
  void OnInitDialog();
};

}  // namespace viewer
