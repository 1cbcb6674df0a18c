// The password prompt: asks for the card password when the chosen card does not accept the one the
// main window remembers. It only collects the text; checking it against the card is the caller's.
#pragma once

#include <QDialog>
#include <QFont>
#include <QImage>
#include <string>

#include "controls/dialog/DialogTemplate.h"

class QLineEdit;

namespace toolbox {

class CPwdDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 294;
  static constexpr int kPromptId = 1172;
  static constexpr int kPasswordId = 1025;
  static const controls::DialogTemplate& Template();

  // font: the main window's text font, which the prompt's texts take.
  explicit CPwdDlg(const QFont& font, QWidget* parent = nullptr);
  ~CPwdDlg() override;

  std::string m_strPassword;  // the typed password after IDOK

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void OnInitDialog();
  void OnBnClickedOk();

  QFont m_font;
  QLineEdit* m_editPassword = nullptr;
  QImage m_hIcon;
};

}  // namespace toolbox
