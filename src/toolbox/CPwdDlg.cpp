/*
 * Asks for a password in a small modal window and keeps the typed text for the caller. The
 * constructor builds the controls from the template, connects the two buttons, then sets fonts,
 * title and icon. OK copies the edit's text into m_strPassword before closing with Accepted;
 * Cancel closes with Rejected and leaves that member alone.
 */
#include "toolbox/CPwdDlg.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "controls/dialog/DialogPlacement.h"
#include "controls/dialog/Window.h"
#include "controls/fonts/CaptionFit.h"
#include "controls/message/WindowMessages.h"
#include "controls/skin/SkinResources.h"
#include "storage/cardwriter/UiServices.h"

namespace toolbox {
namespace {

using namespace controls;

constexpr uint32_t kCaptionText = 249;  // "input password"
constexpr unsigned kPromptIcon = 133;
// The longer side after scaling: a 48 x 32 icon would become 24 x 16.
constexpr int kIconPixels = 24;
const QPoint kIconPlace(5, 10);

}  // namespace

// The template exists in Japanese only and serves every UI language: the prompt line and the Cancel
// button keep their Japanese texts.
const DialogTemplate& CPwdDlg::Template() {
  static const DialogTemplate t{
      kTemplateId, 174, 53, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 10, 400, false,
      "メイリオ", "Dialog", false,
      {
          {kPromptId, ControlClass::Static, 32, 7, 136, 10, WS_CHILD | WS_VISIBLE, 0, "パスワードを入力してください。"},
          {kPasswordId, ControlClass::Edit, 32, 19, 136, 12,
           WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, 0, ""},
          {IDOK, ControlClass::Button, 62, 35, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "OK"},
          {IDCANCEL, ControlClass::Button, 118, 35, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, "キャンセル"},
      }};
  return t;
}

CPwdDlg::CPwdDlg(const QFont& font, QWidget* parent) : QDialog(parent), m_font(font) {
  CreateDialogControls(this, Template());
  // The edit pointer may be null if the control is missing, so each use tests it.
  m_editPassword = qobject_cast<QLineEdit*>(GetDlgItem(this, kPasswordId));
  if (auto* ok = qobject_cast<QPushButton*>(GetDlgItem(this, IDOK))) {
    // Makes Enter in the password box press OK.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnBnClickedOk(); });
  }
  if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(this, IDCANCEL)))
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Needs the controls created above, and must come before FitCaptions so that captions are
  // measured in the final font.
  OnInitDialog();
  controls::CentreOverOwnerOnShow(this);
  controls::FitCaptions(this);
}

CPwdDlg::~CPwdDlg() = default;

void CPwdDlg::OnInitDialog() {
  m_hIcon = LoadIconResource(kPromptIcon).scaled(kIconPixels, kIconPixels, Qt::KeepAspectRatio,
                                                 Qt::SmoothTransformation);
  setFont(m_font);
  if (m_editPassword) m_editPassword->setFont(m_font);
  setWindowTitle(QString::fromStdString(GetLangString(kCaptionText)));
  if (m_editPassword) m_editPassword->setFocus();
}

void CPwdDlg::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // An icon that could not be loaded is left out; the dialog works without it.
  if (m_hIcon.isNull()) return;
  QPainter painter(this);
  painter.drawImage(kIconPlace, m_hIcon);
}

void CPwdDlg::OnBnClickedOk() {
  // Stored before accept(), so the text is ready when exec() returns to the caller.
  m_strPassword = m_editPassword ? m_editPassword->text().toStdString() : std::string();
  accept();
}

}  // namespace toolbox
