/*
 * Builds the about dialog under a chosen interface language and checks its texts, its hidden
 * controls, its size in pixels and how it closes. Both tests switch the language on the shared
 * theApp, construct the dialog and put the old language back at once, so the texts checked
 * afterwards must have been taken during construction.
 */
#include "viewer/about/CAboutDlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "controls/dialog/Window.h"
#include "controls/message/WindowMessages.h"
#include "controls/support/GuiTest.h"
#include "viewer/app/CDADADAApp.h"

using controls::GetDlgItem;
using viewer::CAboutDlg;

TEST(AboutDialog, ShowsTheVersionTheBuildAndTextsOfTheUiLanguage) {
  viewer::InstallUiServices();
  platform::LANGID before = viewer::theApp.GetUiLanguage();
  viewer::theApp.SetUiLanguage(platform::kLangEnglish);
  CAboutDlg about;
  viewer::theApp.SetUiLanguage(before);
  EXPECT_EQ(about.windowTitle().toStdString(), "&About QLX Viewer");  // the ampersand stays
  auto text = [&](int id) { return qobject_cast<QLabel*>(GetDlgItem(&about, id))->text().toStdString(); };
  EXPECT_EQ(text(CAboutDlg::kVersionId), "QLX Viewer Version 1.1.0.0 Release");
  // __DATE__ has the form "Mmm dd yyyy", so substr(7) leaves the four-digit year. A build date
  // from another day of the same year still matches.
  EXPECT_NE(text(CAboutDlg::kBuildDateId).find(std::string(__DATE__).substr(7)), std::string::npos);
  auto* ok = qobject_cast<QPushButton*>(GetDlgItem(&about, controls::IDOK));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text().toStdString(), "Ok");
  EXPECT_TRUE(GetDlgItem(&about, CAboutDlg::kWebAddressId)->isHidden());
  EXPECT_TRUE(GetDlgItem(&about, CAboutDlg::kPictureId)->isHidden());
  EXPECT_FALSE(qobject_cast<QLabel*>(GetDlgItem(&about, CAboutDlg::kIconId))->pixmap().isNull());
  // 251 x 55 dialog units in a 9-point font
  EXPECT_EQ(about.size(), controls::DialogUnitsToPixels(0, 0, 251, 55,
                                                        controls::MeasureBaseUnits(about.font())).size());
  about.show();
  guitest::SaveScreenshot(guitest::Grab(&about), "about");
  // The dialog was opened with show(), not exec(), so the click is handled before mouseClick
  // returns and result() can be read straight away.
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST(AboutDialog, TheCaptionFollowsTheUiLanguage) {
  viewer::InstallUiServices();
  platform::LANGID before = viewer::theApp.GetUiLanguage();
  viewer::theApp.SetUiLanguage(platform::kLangJapanese);
  CAboutDlg about;
  viewer::theApp.SetUiLanguage(before);
  EXPECT_NE(about.windowTitle().toStdString(), "&About QLX Viewer");
  EXPECT_NE(about.windowTitle().toStdString().find("QLX Viewer"), std::string::npos);
}
