/*
 * Creates the About box's controls from a dialog template and then fills in the caption, icon,
 * version and build date. The controls must exist before OnInitDialog runs, as it finds each one
 * by its id and skips any that is not there. Caption fitting comes last, once the texts are final.
 */
#include "viewer/about/CAboutDlg.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "controls/dialog/Window.h"
#include "controls/fonts/CaptionFit.h"
#include "controls/message/WindowMessages.h"
#include "controls/skin/SkinResources.h"
#include "storage/cardwriter/UiServices.h"
#include "platform/VersionInfo.h"
#include "viewer/lang/TextIds.h"

namespace viewer {
namespace {

using namespace controls;

constexpr uint32_t kOkText = 128;
constexpr unsigned kProgramIcon = 133;
// The icon is scaled to fit a square of this side, keeping its proportions, whatever size the
// resource has.
constexpr int kIconPixels = 32;

}  // namespace

const DialogTemplate& CAboutDlg::Template() {
  // Built once, on the first call, and shared by all later ones. The version text in it is
  // replaced by OnInitDialog, and so is the "OK" caption.
  static const DialogTemplate t{
      kTemplateId, 251, 55, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 9, 400, false,
      "Microsoft Sans Serif", "About", false,
      {
          {kIconId, ControlClass::Static, 11, 14, 21, 20, WS_CHILD | WS_VISIBLE | SS_ICON, 0, ""},
          {kVersionId, ControlClass::Static, 42, 10, 140, 8, WS_CHILD | WS_VISIBLE, 0, "QLX Viewer Version 1.0"},
          {kBuildDateId, ControlClass::Static, 42, 23, 140, 8, WS_CHILD | WS_VISIBLE, 0, ""},
          {kWebAddressId, ControlClass::Static, 42, 36, 140, 8, WS_CHILD | WS_VISIBLE, 0, ""},
          {kPictureId, ControlClass::Static, 186, 8, 20, 20, WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, ""},
          {IDOK, ControlClass::Button, 194, 34, 50, 14, WS_CHILD | WS_VISIBLE | WS_GROUP | BS_DEFPUSHBUTTON, 0, "OK"},
      }};
  return t;
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  CreateDialogControls(this, Template());
  if (auto* ok = qobject_cast<QPushButton*>(GetDlgItem(this, IDOK))) connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  OnInitDialog();
}

QString CAboutDlg::VersionLine(const QString& version) { return QString("QLX Viewer Version %1 Release").arg(version); }

void CAboutDlg::OnInitDialog() {
  setWindowTitle(QString::fromStdString(GetLangString(text::kAbout)));  // the ampersand stays
  if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(this, kIconId)))
    icon->setPixmap(QPixmap::fromImage(LoadIconResource(kProgramIcon))
                        .scaled(kIconPixels, kIconPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  if (auto* version = qobject_cast<QLabel*>(GetDlgItem(this, kVersionId))) version->setText(VersionLine(platform::kFileVersion));
  // __DATE__ is fixed when this source file is compiled, so a build that does not recompile it
  // keeps the earlier date.
  if (auto* built = qobject_cast<QLabel*>(GetDlgItem(this, kBuildDateId)))
    built->setText(QString("Built on %1").arg(__DATE__));
  if (auto* ok = qobject_cast<QPushButton*>(GetDlgItem(this, IDOK))) ok->setText(QString::fromStdString(GetLangString(kOkText)));
  // These two template controls get no content here, so they are hidden; they can still be found
  // by their ids.
  for (int hidden : {kWebAddressId, kPictureId})
    if (QWidget* w = GetDlgItem(this, hidden)) w->hide();
  controls::FitCaptions(this);
}

}  // namespace viewer
