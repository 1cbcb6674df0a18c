// What a person sees of the main window's dialogs on a real X server without a window manager: where
// each dialog opens, the drive box of the Open dialog, and the job bar when a repair says it is done.
// The tests skip themselves on the offscreen platform; ctest runs them under xvfb-run.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "controls/support/GuiTest.h"
#include "controls/dialog/MessageBox.h"
#include "controls/dialog/Window.h"
#include "controls/misc/CTextProgressCtrl.h"
#include "platform/profile/PrivateProfile.h"
#include "toolbox/CFormatDlg.h"
#include "toolbox/CPwdDlg.h"
#include "viewer/app/CDADADAApp.h"
#include "viewer/jobs/JobSession.h"
#include "viewer/main/MainWindowSession.h"
#include "viewer/settings/SettingsFile.h"
#include "viewer/source/CSourcegetDlg.h"

using namespace viewer;
using viewertest::MainWindowSession;

namespace {

bool OnRealScreen() { return QGuiApplication::platformName() == "xcb"; }

// The screen's own pixels under a rectangle in screen coordinates.
QImage ScreenPixels(const QRect& r) {
  return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage().convertToFormat(
      QImage::Format_RGB32);
}

QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// The rows of an image that hold ink: pixels clearly unlike the background colour given.
std::vector<int> InkRows(const QImage& image, QRgb background) {
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      if (std::abs(qRed(c) - qRed(background)) + std::abs(qGreen(c) - qGreen(background)) +
              std::abs(qBlue(c) - qBlue(background)) > 120) {
        rows.push_back(y);
        break;
      }
    }
  return rows;
}

// Waits until the window is on the screen and its paints have reached the server.
void WaitUntilShown(QWidget* w) {
  guitest::ProcessUntil([w] { return w->windowHandle() && w->windowHandle()->isExposed(); });
  QTest::qWait(200);
}

// A place of the main window away from the screen's centre and its top-left corner.
const QPoint kMainWindowPlace(230, 110);

// Starts the main window and waits until the screen shows it at kMainWindowPlace.
CDADADADlg& StartAtThePlace(MainWindowSession& s) {
  CDADADADlg& w = s.Start();
  w.move(kMainWindowPlace);
  WaitUntilShown(&w);
  return w;
}

struct Opened {
  std::string what;
  QRect frame;
};

void ExpectCentredOver(const Opened& dialog, const QRect& main) {
  SCOPED_TRACE(dialog.what);
  ASSERT_FALSE(dialog.frame.isEmpty());
  const QPoint offset = dialog.frame.center() - main.center();
  EXPECT_LE(std::abs(offset.x()), 1) << dialog.frame.x() << "," << dialog.frame.y();
  EXPECT_LE(std::abs(offset.y()), 1) << dialog.frame.x() << "," << dialog.frame.y();
}

// Pixels of an image that differ clearly from the colour at its given point.
int PixelsUnlike(const QImage& image, QPoint background) {
  const QRgb b = image.pixel(background);
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      if (std::abs(qRed(c) - qRed(b)) + std::abs(qGreen(c) - qGreen(b)) + std::abs(qBlue(c) - qBlue(b)) > 120) ++n;
    }
  return n;
}

}  // namespace

TEST(OnXvfbDialogs, EachOpensCentredOverTheMainWindowAndTheDriveBoxShowsTheCard) {
  if (!OnRealScreen()) GTEST_SKIP() << "needs a real X server";
  MainWindowSession s;
  s.UseImages({s.MakeCard("locked.img", "--recordings 2 --password secret")});
  CDADADADlg& w = StartAtThePlace(s);
  controls::SetMessageBoxPresenter({});  // the real boxes, on the screen
  const QRect main = w.frameGeometry();
  ASSERT_EQ(main.topLeft(), kMainWindowPlace);
  std::vector<Opened> opened;

  // Open: the source dialog, then the password prompt of the protected card
  QString driveText;
  int drivePixels = -1;
  MainWindowSession::WhenModal([&](QWidget* dialog) {
    WaitUntilShown(dialog);
    opened.push_back({"source dialog", dialog->frameGeometry()});
    auto* box = qobject_cast<QComboBox*>(controls::GetDlgItem(dialog, CSourcegetDlg::kDriveBoxId));
    driveText = box->currentText();
    const QImage pixels = ScreenPixels(OnScreen(box));
    guitest::SaveScreenshot(ScreenPixels(dialog->frameGeometry()), "xvfb-source-dialog");
    // the box's one line of text, left of its arrow and inside its frame, as the screen shows it
    const int line = box->sizeHint().height();
    const QRect textArea(4, 3, box->width() - 2 * line, line - 6);
    drivePixels = PixelsUnlike(pixels.copy(textArea), QPoint(textArea.width() - 2, textArea.height() / 2));
    MainWindowSession::WhenModal([&](QWidget* prompt) {
      WaitUntilShown(prompt);
      opened.push_back({"password prompt", prompt->frameGeometry()});
      auto* edit = qobject_cast<QLineEdit*>(controls::GetDlgItem(prompt, toolbox::CPwdDlg::kPasswordId));
      QTest::keyClicks(edit, "secret");
      QTest::mouseClick(controls::GetDlgItem(prompt, controls::IDOK), Qt::LeftButton);
    });
    QTest::mouseClick(controls::GetDlgItem(dialog, CSourcegetDlg::kApplyId), Qt::LeftButton);
  });
  w.OnBnClickedOpen();
  EXPECT_EQ(driveText.toStdString(), "D:\\");
  EXPECT_GT(drivePixels, 20) << "the drive box shows no text";
  ASSERT_EQ(w.m_nLastFileIdx, 1) << "the card did not open";

  // Delete without a ticked group: the backup dialog in its delete mode
  MainWindowSession::WhenModal([&](QWidget* dialog) {
    WaitUntilShown(dialog);
    opened.push_back({"backup dialog", dialog->frameGeometry()});
    guitest::SaveScreenshot(ScreenPixels(dialog->frameGeometry()), "xvfb-backup-dialog");
    static_cast<QDialog*>(dialog)->reject();
  });
  w.OnDeleteGroups();

  MainWindowSession::WhenModal([&](QWidget* box) {
    WaitUntilShown(box);
    opened.push_back({"message box", box->frameGeometry()});
    static_cast<QDialog*>(box)->reject();
  });
  AfxMessageBox("A message over the main window.", controls::MB_ICONINFORMATION);

  ASSERT_EQ(opened.size(), 4u);
  for (const Opened& dialog : opened) ExpectCentredOver(dialog, main);
}

// Two recordings to repair: the step table's 1 + n messages of 1/(2n) stop at 75%; the bar stands at
// its end while "Repair complete!!" is shown.
TEST(OnXvfbDialogs, TheRepairBarStandsAtItsEndWhileTheDoneBoxShows) {
  if (!OnRealScreen()) GTEST_SKIP() << "needs a real X server";
  MainWindowSession s;
  s.UseImages({s.MakeCard("card.img", "--recordings 2")});
  CDADADADlg& w = StartAtThePlace(s);
  controls::SetMessageBoxPresenter({});

  w.SetUIState(7);
  w.m_bFirstProgress = true;
  w.m_dJobProgress = 0;
  const int recordings = 2;
  w.m_dJobStep = 1.0 / (2.0 * recordings);
  for (int i = 0; i < 1 + recordings; ++i) w.OnJobProgress();
  ASSERT_EQ(w.Progress()->GetPos(), 75);
  ASSERT_TRUE(w.Progress()->isVisible());

  int shownPos = -1;
  QImage bar;
  MainWindowSession::WhenModal([&](QWidget* box) {
    WaitUntilShown(box);
    shownPos = w.Progress()->GetPos();
    bar = ScreenPixels(OnScreen(w.Progress()));
    guitest::SaveScreenshot(ScreenPixels(w.frameGeometry()), "xvfb-repair-done");
    static_cast<QDialog*>(box)->reject();
  });
  w.OnRepairDone();
  EXPECT_EQ(shownPos, 100);
  ASSERT_FALSE(bar.isNull());
  // the filled part reaches the bar's right end: the last columns have the fill of its left end
  const int y = bar.height() / 2;
  const QRgb fill = bar.pixel(3, y);
  for (int x : {bar.width() * 9 / 10, bar.width() - 4}) EXPECT_EQ(bar.pixel(x, y), fill) << "column " << x;
}

// The tool box's labels in Japanese: each caption's letters stand whole inside its label, clear of
// its top and bottom edge (cut letters reach the edge row).
TEST(OnXvfbCaptions, TheToolBoxLabelsStandWholeInJapanese) {
  if (!OnRealScreen()) GTEST_SKIP() << "needs a real X server";
  jobstest::JobSession s;
  platform::WritePrivateProfileString(kSectionSystem, kKeyLanguageId, std::to_string(platform::kLangJapanese), GetIniPath());
  s.UseImages({});
  CDADADADlg& w = StartAtThePlace(s);
  ASSERT_EQ(theApp.GetUiLanguage(), platform::kLangJapanese);
  toolbox::CFormatDlg box(w.State(), w);
  box.OnInitDialog();
  box.show();
  WaitUntilShown(&box);
  guitest::SaveScreenshot(ScreenPixels(box.frameGeometry()), "xvfb-tool-box-japanese");
  using Ids = toolbox::CFormatDlgIds;
  for (int id : {Ids::IDC_DRIVE_LABEL, Ids::IDC_OLD_PASSWORD_LABEL, Ids::IDC_NEW_PASSWORD_LABEL, Ids::IDC_CONFIRM_PASSWORD_LABEL}) {
    SCOPED_TRACE(id);
    QWidget* label = controls::GetDlgItem(&box, id);
    ASSERT_NE(label, nullptr);
    const QImage pixels = ScreenPixels(OnScreen(label));
    // the captions are left-aligned and shorter than their labels: the right end is background
    const std::vector<int> rows = InkRows(pixels, pixels.pixel(pixels.width() - 1, pixels.height() / 2));
    ASSERT_FALSE(rows.empty()) << "no caption shows";
    EXPECT_GT(rows.front(), 0) << "cut at the top";
    EXPECT_LT(rows.back(), pixels.height() - 1) << "cut at the bottom";
  }
}
