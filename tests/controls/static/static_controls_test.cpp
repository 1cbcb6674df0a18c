#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QPainter>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <ctime>
#include <thread>

#include "controls/dialog/Window.h"
#include "controls/message/WindowMessages.h"
#include "controls/skin/SkinResources.h"
#include "controls/static/CColorCStatic.h"
#include "controls/static/CInfoView.h"
#include "controls/static/CSplash.h"
#include "controls/static/CStaticCheck.h"
#include "controls/static/CTransStatic.h"
#include "controls/support/GuiTest.h"

using namespace controls;

namespace {

// Answers from plain fields at each call, so a test can change a value between two paints. Declare
// it before a control on the stack: the controls hold pointers to it and are children of its
// window, and locals are destroyed in reverse order. A view made with new is deleted by the window
// instead.
struct MainWindowStandIn : InfoViewSource, VideoViewOwner {
  guitest::RecordingWindow window;
  bool gps = false, full = false, paused = true, aspect = false;
  // A current of 0 means that there is no current recording; the last three fields count calls
  // from the view.
  int current = 0, state = 0, repaints = 0, textMoves = 0, viewModeReturns = 0;
  int64_t start = 0;
  int fps = 30, frame = 0;

  bool GpsIndicatorOn() const override { return gps; }
  int CurrentRecordingNumber() const override { return current; }
  // The recording number is ignored here and in RecordingFps, so all recordings share one start
  // and one rate.
  int64_t RecordingStart(int) const override { return start; }
  int RecordingFps(int) const override { return fps; }
  int CurrentFrame() const override { return frame; }
  QWidget* MainWindow() override { return &window; }
  bool IsFullScreen() const override { return full; }
  void SetFullScreen(bool on) override { full = on; }
  bool IsPaused() const override { return paused; }
  bool AspectFlag() const override { return aspect; }
  int UiState() const override { return state; }
  void ReplaceOnScreenText() override { ++textMoves; }
  void ReturnToViewMode() override { ++viewModeReturns; }
  void RepaintVideo() override { ++repaints; }
};

// Turns a local date and time into seconds since the epoch. tm counts years from 1900 and months
// from 0, so September 2016 becomes 116 and 8. With tm_isdst at -1, mktime itself finds out
// whether summer time applies, and the hour reads back unchanged in the machine's own time zone.
int64_t LocalTime(int y, int mo, int d, int h, int mi, int s) {
  struct tm t {};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  t.tm_isdst = -1;
  return int64_t(mktime(&t));
}

// The area must lie inside the image. QRect's right() and bottom() still belong to the rectangle,
// hence the <=: QRect(1, 85, 398, 16) covers columns 1 to 398 and rows 85 to 100, which leaves out
// the border of a panel 400 wide.
bool AnyNonBlack(const QImage& img, QRect area) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) != 0) return true;
  return false;
}

}  // namespace

TEST(InfoView, TheDateAndTimeFollowTheFrameAndEmptyValuesHideTheirLine) {
  guitest::ScopedStrings strings({{230, "forward/back"}, {231, "left/right"}, {232, "up/down"}});
  MainWindowStandIn main;
  CInfoView view(&main.window);
  view.SetSource(&main);
  view.resize(400, 150);
  QFont f = view.font();
  // A size in pixels, not points, keeps the lines within the bands read below at any screen
  // resolution.
  f.setPixelSize(13);
  view.setFont(f);
  main.current = 1;
  main.start = LocalTime(2016, 9, 1, 12, 0, 0);
  main.frame = 95;  // 3 seconds in at 30 frames a second
  view.yValueText = "+0.125";
  view.zValueText = "-0.500";
  QImage shown = guitest::Grab(&view);
  // Painting fills in the date and time texts, so they are read only after a Grab.
  EXPECT_EQ(view.dateText.toStdString(), "2016/09/01");
  // 95 / 30 counts as 3 whole seconds; the 5 frames left over are dropped.
  EXPECT_EQ(view.timeText.toStdString(), "12:00:03");
  EXPECT_EQ(guitest::PixelAt(shown, 0, 0), 0xCCCCCCu);  // the border
  EXPECT_FALSE(AnyNonBlack(shown, QRect(1, 85, 398, 16)));  // no X value: the forward/back line is empty
  EXPECT_TRUE(AnyNonBlack(shown, QRect(1, 105, 398, 16)));
  EXPECT_TRUE(AnyNonBlack(shown, QRect(1, 125, 398, 16)));
  // speed and icon only while the GPS indicator is on
  view.gpsIcon = LoadBitmapResource(201);
  view.speedText = "-";
  EXPECT_FALSE(AnyNonBlack(guitest::Grab(&view), QRect(1, 15, 398, 24)));
  main.gps = true;
  QImage withGps = guitest::Grab(&view);
  // The icon is 36 x 24 and its corner lies at (180, 15), so this compares its middle pixel.
  EXPECT_EQ(withGps.pixel(180 + 18, 15 + 12), view.gpsIcon.pixel(18, 12));
  EXPECT_TRUE(AnyNonBlack(withGps, QRect(220, 20, 400 - 120 - 220, 14)));  // "--- km/h"
  // a frame rate of 0 leaves the start time
  main.fps = 0;
  guitest::Grab(&view);
  EXPECT_EQ(view.timeText.toStdString(), "12:00:00");
}

// The captions' ink in a line's band left of where the axis letters start: its leftmost and rightmost
// columns, or (-1, -1) when the band is empty.
std::pair<int, int> CaptionInk(const QImage& img, int top, int height, int rightEnd) {
  // -1 means no ink yet. The maximum works for right from the start, but left needs its own test,
  // as a minimum would stay at -1.
  int left = -1, right = -1;
  // Column 0 and the last row are left out, or the panel's border would count as ink.
  for (int y = top; y < top + height && y < img.height() - 1; ++y)
    for (int x = 1; x < rightEnd; ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) != 0) {
        if (left < 0 || x < left) left = x;
        right = std::max(right, x);
      }
  return {left, right};
}

TEST(InfoView, TheWholeCaptionsShowLeftOfTheirRightEnd) {
  guitest::ScopedStrings strings({{230, "forward/back"}, {231, "left/right"}, {232, "up/down"}});
  struct Case {
    int width;
    bool shrinks;  // the captions need more room than the panel leaves them in its own font
  } cases[] = {{284, true}, {520, false}};  // the map's width in view mode 2, and a wide panel
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    MainWindowStandIn main;
    CInfoView view(&main.window);
    view.SetSource(&main);
    view.resize(c.width, 151);
    QFont f = view.font();
    f.setPixelSize(17);  // the main window's 13-point font at 96 dpi
    view.setFont(f);
    view.xValueText = "+0.43G";
    view.yValueText = "-0.15G";
    view.zValueText = "+1.25G";
    QImage shown = guitest::Grab(&view);
    // The captions end 190 pixels before the panel's right edge: they have 94 columns in the panel
    // 284 wide and 330 in the one 520 wide.
    const int rightEnd = c.width - 190;
    const int fullWidth = QFontMetrics(f).horizontalAdvance("forward/back(");
    const auto [left, right] = CaptionInk(shown, 85, QFontMetrics(f).height(), rightEnd);
    ASSERT_GE(left, 0);
    EXPECT_GE(left, 3);  // a gap after the border: nothing cut at the panel's edge
    // Ink is slightly narrower than the text's advance because glyphs have side bearings, hence
    // the slack of 4 here and below.
    EXPECT_GE(right, rightEnd - 4);  // still ends where the letters begin
    if (c.shrinks)
      EXPECT_LT(right - left + 1, fullWidth);
    else
      EXPECT_GE(right - left + 1, fullWidth - 4);  // the panel's own font
    // the shorter captions are not cut either
    for (int y : {105, 125}) EXPECT_GE(CaptionInk(shown, y, QFontMetrics(f).height(), rightEnd).first, 3);
  }
}

TEST(VideoView, PaintsItsFillAndAsksForTheVideoOverIt) {
  MainWindowStandIn main;
  CColorCStatic view(&main.window);
  view.resize(64, 48);
  // Despite its name, this sets the colour of the whole inside, as pixel (30, 20) shows; the
  // outline stays black.
  view.SetBorderColor(0x3F3F3F);
  QImage unowned = guitest::Grab(&view);
  EXPECT_EQ(guitest::PixelAt(unowned, 30, 20), 0x3F3F3Fu);
  EXPECT_EQ(guitest::PixelAt(unowned, 0, 0), 0u);  // the 1-pixel black outline
  // Without an owner there is nobody to ask for the video, so painting must manage alone.
  EXPECT_EQ(main.repaints, 0);
  view.SetOwner(&main);
  guitest::Grab(&view);
  EXPECT_EQ(main.repaints, 1);
}

TEST(VideoView, DoubleClickFillsTheScreenOnlyWithARecordingAndComesBackToItsPlace) {
  MainWindowStandIn main;
  main.window.setGeometry(50, 60, 900, 700);
  auto* view = new CColorCStatic(&main.window);
  view->setGeometry(20, 40, 640, 360);
  view->SetOwner(&main);
  main.window.show();
  guitest::ProcessPending();
  view->OnLButtonDblClk();
  EXPECT_FALSE(main.full);  // no current recording
  EXPECT_EQ(view->parentWidget(), &main.window);
  main.current = 1;
  QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(main.full);
  EXPECT_TRUE(CColorCStatic::ProcessFullScreen());
  EXPECT_TRUE(view->isWindow());
  EXPECT_TRUE(view->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(view->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(view->geometry(), main.window.screen()->geometry());
  view->OnLButtonDblClk();  // again (or Esc): back
  EXPECT_FALSE(main.full);
  EXPECT_FALSE(CColorCStatic::ProcessFullScreen());
  EXPECT_EQ(view->parentWidget(), &main.window);
  EXPECT_EQ(view->geometry(), QRect(20, 40, 640, 360));  // the parent's coordinates, as before
  // At least one call for going to full screen and one for coming back.
  EXPECT_GE(main.textMoves, 2);
}

TEST(VideoView, ADoubleClickInFullScreenComesBackWhileTheMainWindowRunsModal) {
  // the main window runs as a modal dialog (its exec()), which blocks the mouse in foreign windows;
  // the clicks go through the window system's path, where that blocking happens
  MainWindowStandIn main;
  // Must precede show(): Qt does not apply a change of modality to a window that is already
  // visible.
  main.window.setWindowModality(Qt::ApplicationModal);
  main.window.setGeometry(50, 60, 900, 700);
  auto* view = new CColorCStatic(&main.window);
  view->setGeometry(20, 40, 640, 360);
  view->SetOwner(&main);
  main.current = 1;
  main.window.show();
  guitest::ProcessPending();
  view->OnLButtonDblClk();
  ASSERT_TRUE(main.full);
  ASSERT_TRUE(view->isWindow());
  guitest::ProcessPending();
  // A widget has a window handle only once its native window exists; the click below needs one.
  ASSERT_NE(view->windowHandle(), nullptr);
  // The widget overload used in the test above hands the event straight to the widget and would
  // pass even if modality blocked the mouse.
  QTest::mouseDClick(view->windowHandle(), Qt::LeftButton, {}, QPoint(100, 100));
  guitest::ProcessPending();
  EXPECT_FALSE(main.full);
  EXPECT_FALSE(CColorCStatic::ProcessFullScreen());
  EXPECT_FALSE(view->isWindow());
  EXPECT_EQ(view->geometry(), QRect(20, 40, 640, 360));
}

TEST(VideoView, TheMenuLosesItsLastThreeEntriesInTheWindowAndFollowsTheUiState) {
  guitest::ScopedStrings strings({{106, "Open"}, {107, "Pause"}, {108, "Play"}, {109, "Stop"}, {110, "Snapshot"},
                                  {112, "Fast Forward"}, {113, "Rewind"}, {114, "Setting"}, {152, "Aspect"},
                                  {153, "Stretch"}, {154, "Channel"}});
  MainWindowStandIn main;
  CColorCStatic view(&main.window);
  view.SetOwner(&main);
  auto texts = [](QMenu* m) {
    std::vector<std::string> t;
    for (QAction* a : m->actions()) t.push_back(a->text().toStdString());
    return t;
  };
  std::vector<std::string> seven = {"Play", "Stop", "Open", "Snapshot", "Fast Forward", "Rewind", "Setting"};
  // The pointer stays in use for the whole test: later PrepareContextMenu calls rework this same
  // menu, and texts and enabled states change only through them.
  QMenu* menu = view.PrepareContextMenu();
  EXPECT_EQ(texts(menu), seven);
  // Dropping three entries at every call would leave four here.
  EXPECT_EQ(texts(view.PrepareContextMenu()), seven);  // later right clicks show the same seven
  auto enabled = [&](int index) { return menu->actions()[index]->isEnabled(); };
  // UI state 0: open enabled, the playback entries and the tool box greyed
  EXPECT_TRUE(enabled(2));
  EXPECT_FALSE(enabled(0));
  EXPECT_FALSE(enabled(5));
  EXPECT_FALSE(enabled(6));
  main.state = 3;
  main.paused = false;
  view.PrepareContextMenu();
  EXPECT_EQ(menu->actions()[0]->text().toStdString(), "Pause");
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(enabled(i)) << i;
  main.state = 7;  // no row of the table: the states stay
  view.PrepareContextMenu();
  // Entry 6 was greyed in state 0 and enabled in state 3, so being enabled now shows that the last
  // known row still holds.
  EXPECT_TRUE(enabled(6));
}

TEST(VideoView, TheFullScreenMenuShowsPlaybackAndTheRatio) {
  guitest::ScopedStrings strings({{107, "Pause"}, {108, "Play"}, {112, "Fast Forward"}, {113, "Rewind"},
                                  {152, "Full Screen (to maintain aspect ratio)"}, {153, "Full screen (stretch)"}});
  MainWindowStandIn main;
  main.window.show();
  auto* view = new CColorCStatic(&main.window);
  view->SetOwner(&main);
  main.current = 1;
  view->EnterFullScreen();
  ASSERT_TRUE(CColorCStatic::ProcessFullScreen());
  QMenu* menu = view->PrepareContextMenu();
  ASSERT_EQ(menu->actions().size(), 4);
  EXPECT_EQ(menu->actions()[3]->text().toStdString(), "Full screen (stretch)");
  main.aspect = true;
  view->PrepareContextMenu();
  EXPECT_EQ(menu->actions()[3]->text().toStdString(), "Full Screen (to maintain aspect ratio)");
  // Leaves the class-wide full-screen state off for the tests that follow.
  view->ExitFullScreen();
}

TEST(TransStatic, TextInItsColourAndRedBitmapPixelsShowTheParent) {
  QWidget parent;
  guitest::SetBackground(&parent, QColor(10, 20, 30));
  parent.resize(100, 60);
  auto* label = new CTransStatic(&parent);
  label->setGeometry(0, 0, 40, 20);
  QImage bitmap(40, 20, QImage::Format_RGB32);
  // Columns 0 to 19 stay pure red and must let the parent's colour through; the other half must be
  // drawn as it is.
  bitmap.fill(Qt::red);
  for (int x = 20; x < 40; ++x)
    for (int y = 0; y < 20; ++y) bitmap.setPixel(x, y, qRgb(200, 200, 0));
  label->SetBitmap(bitmap);
  parent.show();
  QImage shown = guitest::Grab(&parent);
  EXPECT_EQ(guitest::PixelAt(shown, 5, 5), platform::RGB(10, 20, 30));
  EXPECT_EQ(guitest::PixelAt(shown, 30, 5), platform::RGB(200, 200, 0));
  label->SetTextColor(0x0000FF);
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST(StaticCheck, HiddenAtFirstAndPlacedForEachLayoutMode) {
  QWidget dialog;
  auto* box = new QCheckBox(&dialog);
  // Set before Init, because the helper finds the box through its control id in the dialog.
  SetDlgCtrlID(box, kSelectAllCheckId);
  dialog.show();
  CStaticCheck check;
  check.Init(&dialog, 65, 20);
  EXPECT_TRUE(box->isHidden());
  check.SetCheck(&dialog, 1);
  EXPECT_EQ(check.GetCheck(&dialog), 1);
  // The rectangles below are pixels at 96 dpi, so the test stops here at another resolution.
  ASSERT_EQ(dialog.logicalDpiX(), 96);
  struct Case {
    int mode, extraW, extraH;
    QRect expected;
  } cases[] = {{0, 0, 0, {1428, 1024, 12, 12}}, {1, 0, 0, {535, 791, 12, 12}}, {2, 40, 30, {515, 641, 12, 12}},
               {5, 0, 0, {535, 671, 12, 12}}};
  for (const auto& c : cases) {
    check.MoveToLayout(&dialog, c.mode, c.extraW, c.extraH);
    EXPECT_EQ(box->geometry(), c.expected) << c.mode;
  }
  QWidget without;
  check.MoveToLayout(&without, 1);  // no control 1032: nothing happens
  // A missing box reads the same as an unchecked one.
  EXPECT_EQ(check.GetCheck(&without), 0);
}

TEST(Splash, ShowsCentredAndClosesOnce) {
  CSplash splash;
  EXPECT_FALSE(splash.SetBitmap(QImage()));
  EXPECT_FALSE(splash.CloseSplash());
  ASSERT_TRUE(splash.SetBitmap(LoadBitmapResource(205)));
  splash.SetTransparentColor(0x808080);
  QWidget* window = splash.ShowSplash();
  ASSERT_NE(window, nullptr);
  QSize screen = QGuiApplication::primaryScreen()->size();
  // 320 x 160 is the size of bitmap 205; on a 1920 x 1080 screen the corner comes to (800, 460).
  EXPECT_EQ(window->pos(), QPoint((screen.width() - 320) / 2, (screen.height() - 160) / 2));
  EXPECT_FALSE(window->mask().contains(QPoint(0, 0)));   // the grey corner is transparent
  EXPECT_TRUE(window->mask().contains(QPoint(160, 80)));
  EXPECT_TRUE(splash.CloseSplash());
  EXPECT_FALSE(splash.CloseSplash());
}

TEST(VideoView, PicturesFromThePlayThreadAreShownWithoutAskingTheEngineAgain) {
  MainWindowStandIn main;
  main.window.setGeometry(100, 50, 900, 700);
  auto* view = new CColorCStatic(&main.window);
  view->setGeometry(16, 52, 64, 48);
  view->SetOwner(&main);
  main.window.show();
  guitest::ProcessPending();
  QPoint origin = view->mapToGlobal(QPoint(0, 0));
  // RECT's right and bottom lie just past the area, so they are the origin plus the full width and
  // height.
  EXPECT_EQ(view->ClientRectOnScreen(), (platform::RECT{origin.x(), origin.y(), origin.x() + 64, origin.y() + 48}));
  EXPECT_EQ(view->ScreenSize().cx, view->screen()->size().width());
  // Showing the window may already have painted the view, so only the change from here on counts.
  int repaintsBefore = main.repaints;
  // The play thread fills the back buffer, publishes it and only then requests a repaint, so a
  // half-filled picture is never presented. It does not paint itself, since Qt widgets may be
  // painted only on the GUI thread.
  std::thread play([view] {
    platform::PixelBuffer& back = view->Front().Back(64, 48, view->Format());
    back.FillAll(platform::PixelValueOf(0x2080FF, platform::PixelFormat::RGB32));
    view->Front().Publish();
    view->RequestRepaint();
  });
  // Joined before the events are processed, so the repaint request has been made by then.
  play.join();
  guitest::ProcessPending();
  EXPECT_EQ(main.repaints, repaintsBefore);  // the presentation's paint does not ask the engine again
  EXPECT_EQ(guitest::PixelAt(guitest::Grab(view), 30, 20), 0x2080FFu);
  main.window.move(300, 60);  // the main window moving moves the view on the screen
  guitest::ProcessPending();
  EXPECT_EQ(view->ClientRectOnScreen().left, view->mapToGlobal(QPoint(0, 0)).x());
}

// The information panel's axis captions: "label(" of "label( X ):". Drawn from the left, a caption and
// its label alone must lie on the same pixels up to the label's end: the bracket comes after the
// label, by the axis letter, in a right-to-left table as in a left-to-right one.
TEST(InfoView, TheAxisCaptionsBracketStandsByTheAxisLetterInEveryDirection) {
  const QFont font("Noto Sans Arabic", 14);
  auto draw = [&font](const QString& text) {
    QImage image(300, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 300, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    return image;
  };
  for (const char* label : {"forward/back", "\xD8\xA3\xD9\x85\xD8\xA7\xD9\x85/\xD8\xAE\xD9\x84\xD9\x81"}) {
    SCOPED_TRACE(label);
    const QString caption = controls::CInfoView::AxisCaption(QString::fromUtf8(label));
    ASSERT_TRUE(caption.endsWith("("));
    // chopped(1) removes only the bracket, so whatever AxisCaption puts in front of it is the same
    // in both drawings.
    const QImage whole = draw(caption), alone = draw(caption.chopped(1));
    const int labelEnd = QFontMetrics(font).horizontalAdvance(caption.chopped(1)) - 1;
    // The image width stands for no difference found. The break leaves only the inner loop; the
    // changed value then ends the outer one, so the leftmost differing column is kept.
    int firstDifference = whole.width();
    for (int x = 0; x < whole.width() && firstDifference == whole.width(); ++x)
      for (int y = 0; y < whole.height(); ++y)
        if (whole.pixel(x, y) != alone.pixel(x, y)) {
          firstDifference = x;
          break;
        }
    // A bracket drawn on the left would push the label aside and the drawings would differ near
    // its start. The extra pixel allows for smoothed glyph edges.
    EXPECT_GE(firstDifference, labelEnd - 1) << "the bracket stands before the label";
    EXPECT_LT(firstDifference, whole.width()) << "no bracket drawn";
  }
}
