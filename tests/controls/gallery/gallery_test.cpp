// Pictures of every control in each of its states, written to build/screenshots/ for a person to look
// at: the artwork's look is judged there, not here. The checks only make sure each picture was made.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "controls/list/CColorListCtrl.h"
#include "controls/misc/CTextProgressCtrl.h"
#include "controls/skin/CVxSkinButton.h"
#include "controls/skin/CVxSkinDialog.h"
#include "controls/skin/SkinResources.h"
#include "controls/slider/CBitmapSlider.h"
#include "controls/static/CInfoView.h"
#include "controls/support/GuiTest.h"
#include "controls/tooltip/CToolTipEx.h"
#include "controls/wait/CWaitDialog.h"

using namespace controls;

namespace {

const QColor kBody(0x1a, 0x1d, 0x23);  // the window body the controls sit on

// The move event is sent straight to the button, so the hover look does not depend on where the
// real pointer is. sendEvent returns only after delivery, so the event can live on the stack.
void Hover(CVxSkinButton* b) {
  QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), b->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton, {});
  QCoreApplication::sendEvent(b, &move);
}

// One button in one state: 0 normal, 1 hover, 2 pressed, 3 disabled.
CVxSkinButton* Button(QWidget* parent, unsigned skin, int state, QPoint at) {
  // The parent deletes the button, so callers may ignore the returned pointer.
  auto* b = new CVxSkinButton(parent);
  b->SetSkin(skin);
  b->move(at);
  b->show();
  // The state comes last, once the skin is set and the button is shown. State 0 matches none of
  // these tests and leaves the button normal.
  if (state == 1) Hover(b);
  if (state == 2) b->SetState(true);
  if (state == 3) b->setEnabled(false);
  return b;
}

// Pending events are processed between showing and grabbing, so that the widget has been laid out
// and painted. The check looks in KRB_SCREENSHOT_DIR, which must be the folder SaveScreenshot
// writes to.
void Save(QWidget* w, const char* name) {
  w->show();
  guitest::ProcessPending();
  QImage shot = guitest::Grab(w);
  guitest::SaveScreenshot(shot, name);
  EXPECT_TRUE(QFile::exists(QString(KRB_SCREENSHOT_DIR) + "/" + name + ".png")) << name;
}

// A source for the information panel with the GPS indicator on and recording number, start and
// frame all 0. The frame rate is a plausible 30 rather than 0.
struct NoRecording : InfoViewSource {
  bool GpsIndicatorOn() const override { return true; }
  int CurrentRecordingNumber() const override { return 0; }
  int64_t RecordingStart(int) const override { return 0; }
  int RecordingFps(int) const override { return 30; }
  int CurrentFrame() const override { return 0; }
};

}  // namespace

// One row per skin with its four states side by side, and the skin's number at the end so that a
// person can name the picture that looks wrong.
TEST(Gallery, EveryButtonSkinInEachState) {
  const unsigned skins[] = {162, 149, 152, 153, 160, 159, 1005, 154, 161, 292, 293, 226, 225, 189, 198,
                            196, 195, 177, 178, 179, 202, 203, 204, 224, 246, 304, 256, 257, 258, 151, 155,
                            280, 281};
  QWidget sheet;
  guitest::SetBackground(&sheet, kBody);
  const int rowHeight = 40, columnWidth = 56;
  // The height follows the list, so a new skin only needs adding to the array: 33 skins give 16 +
  // 33 * 40 = 1336 pixels. The width is 16 + 4 * 56 + 40 = 280.
  sheet.resize(16 + 4 * columnWidth + 40, 16 + int(std::size(skins)) * rowHeight);
  int row = 0;
  for (unsigned skin : skins) {
    // The states stand at x = 16, 72, 128 and 184, which leaves the number at 240.
    for (int state = 0; state < 4; ++state) Button(&sheet, skin, state, QPoint(16 + state * columnWidth, 8 + row * rowHeight));
    auto* label = new QLabel(QString::number(skin), &sheet);
    label->setStyleSheet("color: #8e97a4");
    label->move(16 + 4 * columnWidth, 16 + row * rowHeight);
    ++row;
  }
  Save(&sheet, "buttons-all-states");
}

TEST(Gallery, TheMainWindowsFrameWithItsControls) {
  // Declared before the window, so it is destroyed after it and the strings hold for the window's
  // whole life.
  guitest::ScopedStrings strings({{230, "forward/back"}, {231, "left/right"}, {232, "up/down"}});
  CVxSkinDialog window;
  window.setWindowFlags(Qt::FramelessWindowHint);
  window.SetCornerSize(11, 11);
  window.SetBackground(148);
  window.resize(936, 752);
  // title buttons, channel layouts, a row of transport buttons, sliders, the information panel
  Button(&window, 280, 0, QPoint(836, 1));
  // Single buttons are given hover, pressed or disabled states, so that those looks are also seen
  // among their neighbours.
  Button(&window, 155, 1, QPoint(861, 1));
  Button(&window, 151, 0, QPoint(886, 1));
  Button(&window, 177, 0, QPoint(562, 16));
  Button(&window, 178, 2, QPoint(587, 16));
  Button(&window, 179, 0, QPoint(612, 16));
  auto* gps = new QLabel(&window);
  gps->setPixmap(QPixmap::fromImage(LoadBitmapResource(201)));
  gps->move(200, 12);
  auto* heading = new QLabel(&window);
  heading->setPixmap(QPixmap::fromImage(LoadBitmapResource(249)));
  heading->move(658, 9);
  auto* view = new QLabel(&window);
  view->setGeometry(16, 52, 640, 560);
  view->setStyleSheet("background: black");
  const unsigned transport[] = {162, 149, 153, 160, 159, 292, 293, 225, 226};
  // The bound 9 must match the length of the transport array. Buttons stand 45 pixels apart, from
  // x = 16 to 376, and the third one is hovered.
  for (int i = 0; i < 9; ++i) Button(&window, transport[i], i == 2 ? 1 : 0, QPoint(16 + 45 * i, 680));
  Button(&window, 1005, 0, QPoint(471, 680));
  Button(&window, 154, 3, QPoint(516, 680));
  Button(&window, 161, 0, QPoint(561, 680));
  auto* position = new CBitmapSlider(&window);
  position->setGeometry(16, 640, 640, 11);
  position->SetChannelBitmaps(341, 344, false, 0, 0, 0);
  position->SetThumbBitmaps(347, 348, true, CBitmapSlider::kColourFromPixel, 0, 0);
  position->EnableFocusRect(false);
  // No range is set for this slider, so 37 is a place within its default range; the volume slider
  // below sets its own.
  position->SetPos(37);
  auto* volume = new CBitmapSlider(&window);
  // Placed from the window's width of 936: x is 836, and the 74-pixel slider ends 26 pixels before
  // the right edge. Change these offsets together with the resize above.
  volume->setGeometry(936 - 100, 716, 74, 13);
  volume->SetChannelBitmaps(190, 191, true, CBitmapSlider::kColourFromPixel, 0, 0);
  volume->SetThumbBitmaps(192, 194, false, 0, 0, 0);
  volume->EnableFocusRect(false);
  volume->SetRange(0, 10);
  volume->SetPos(7);
  auto* volumeIcon = new QLabel(&window);
  volumeIcon->setPixmap(QPixmap::fromImage(LoadIconResource(191)));
  volumeIcon->move(936 - 120, 714);
  auto* icon = new QLabel(&window);
  // The icon is scaled smoothly into a 20 by 20 box with its proportions kept.
  icon->setPixmap(QPixmap::fromImage(LoadIconResource(133)).scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  icon->move(6, 6);
  auto* title = new QLabel("KRB series Viewer", &window);
  title->setStyleSheet("color: white; font-size: 14px");
  title->move(35, 7);
  NoRecording source;
  auto* info = new CInfoView(&window);
  info->setGeometry(590 + 80, 52, 250, 150);
  // The panel gets a pointer to the stub, which must therefore live until Save has drawn the
  // window.
  info->SetSource(&source);
  info->gpsIcon = LoadBitmapResource(201);
  // The readings are written straight into the panel's fields, because the stub supplies only
  // numbers and a flag. Both signs appear among the axis values.
  info->speedText = "42";
  info->dateText = "2016/09/01";
  info->timeText = "12:00:03";
  info->xValueText = "+0.125";
  info->yValueText = "-0.031";
  info->zValueText = "+1.002";
  auto* progress = new CTextProgressCtrl(&window);
  progress->setGeometry(672, 600, 248, 18);
  progress->SetPos(64);
  Save(&window, "main-window-frame");
}

TEST(Gallery, SlidersAtTheirEndsTheMiddleAndWhileDragged) {
  QWidget sheet;
  guitest::SetBackground(&sheet, kBody);
  sheet.resize(680, 150);
  int y = 10;
  // -1 is not a position: it asks for a fourth slider that stands at 70 and is held down.
  for (int pos : {0, 50, 100, -1}) {
    auto* s = new CBitmapSlider(&sheet);
    s->setGeometry(20, y, 640, 11);
    s->SetChannelBitmaps(341, 344, false, 0, 0, 0);
    s->SetThumbBitmaps(347, 348, true, CBitmapSlider::kColourFromPixel, 0, 0);
    s->EnableFocusRect(false);
    s->SetPos(pos < 0 ? 70 : pos);
    if (pos < 0) {  // held: the active thumb
      s->show();
      // PosToPixel puts the press on the thumb itself, and 5 is about the middle of the 11-pixel
      // height. No release follows, so the slider is still held when the sheet is grabbed.
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(s->PosToPixel(70), 5), s->mapToGlobal(QPointF(s->PosToPixel(70), 5)),
                        Qt::LeftButton, Qt::LeftButton, {});
      QCoreApplication::sendEvent(s, &press);
    }
    y += 22;
  }
  for (int pos : {0, 5, 10}) {
    auto* v = new CBitmapSlider(&sheet);
    // The positions 0, 5 and 10 give x = 20, 120 and 220. After four sliders y is 10 + 4 * 22 =
    // 98, so this row starts at 104 and ends within the sheet's 150.
    v->setGeometry(20 + (pos / 5) * 100, y + 6, 74, 13);
    v->SetChannelBitmaps(190, 191, true, CBitmapSlider::kColourFromPixel, 0, 0);
    v->SetThumbBitmaps(192, 194, false, 0, 0, 0);
    v->EnableFocusRect(false);
    v->SetRange(0, 10);
    v->SetPos(pos);
  }
  Save(&sheet, "sliders");
}

TEST(Gallery, PicturesListAndProgress) {
  QWidget sheet;
  guitest::SetBackground(&sheet, kBody);
  sheet.resize(900, 620);
  int x = 10;
  for (unsigned id : {200u, 201u, 247u, 248u, 249u, 250u, 251u, 252u, 253u, 254u, 255u, 295u, 306u}) {
    auto* l = new QLabel(&sheet);
    l->setPixmap(QPixmap::fromImage(LoadBitmapResource(id)));
    l->move(x, 10);
    // The pictures differ in width, so each starts 8 pixels after the end of the one before.
    x += LoadBitmapResource(id).width() + 8;
  }
  x = 10;
  for (unsigned id : {298u, 299u, 300u, 301u, 302u, 305u}) {
    auto* l = new QLabel(&sheet);
    l->setPixmap(QPixmap::fromImage(LoadPngResource(id)));
    l->move(x, 50);
    // Fixed steps here: the six pictures start at 10 to 210, which leaves x = 260 free for the
    // program icon.
    x += 40;
  }
  auto* program = new QLabel(&sheet);
  program->setPixmap(QPixmap::fromImage(LoadIconResource(133)));
  program->move(260, 40);
  for (int i = 0; i < 3; ++i) {
    auto* l = new QLabel(&sheet);
    // Three pictures in a row, 275, 223 and 277, starting at x = 10, 310 and 610.
    l->setPixmap(QPixmap::fromImage(LoadBitmapResource(i == 0 ? 275 : i == 1 ? 223 : 277)));
    l->move(10 + i * 300, 120);
  }
  auto* splash = new QLabel(&sheet);
  splash->setPixmap(QPixmap::fromImage(LoadBitmapResource(205)));
  splash->move(320, 200);
  auto* list = new CColorListCtrl(&sheet);
  list->setGeometry(10, 420, 600, 120);
  // The last argument of InsertItem below is an index into this strip: 0, 1 and 2 are the plain,
  // locked and repairable images that the file table also uses, so each row's text should match
  // its image.
  list->SetImageList(LoadBitmapResource(165));
  list->InsertColumn(0, "ID", 180);
  list->InsertColumn(1, "Resolution", 80);
  list->InsertColumn(2, "StartTime", 172);
  list->SetHeaderGradient(0xACA0A0, 0x646060);
  list->InitHeader();
  list->SetHeaderTextColor(0xFFFFFF);
  list->SetHeaderBkColor(0x808080);
  list->InsertItem(0, "001", 0);
  list->InsertItem(1, "002 -Locked", 1);
  list->InsertItem(2, "003 -Repairable", 2);
  // Only the first row gets texts in the other columns; the others show how empty cells look.
  list->SetItemText(0, 1, "HD");
  list->SetItemText(0, 2, "2016/09/01 12:00:00");
  // One checked row among unchecked ones puts both check box looks in the picture.
  list->SetCheck(1, true);
  int px = 10;
  // Empty, half and full bars, each 200 wide with 20 between them.
  for (int pos : {0, 50, 100}) {
    auto* bar = new CTextProgressCtrl(&sheet);
    bar->setGeometry(px, 560, 200, 20);
    bar->SetPos(pos);
    px += 220;
  }
  Save(&sheet, "pictures-list-progress");
}

TEST(Gallery, WaitDialogAndTooltips) {
  guitest::ScopedStrings strings({{213, "booting..."}});
  CWaitDialog wait;
  QImage shot;
  // The job has nothing to do and returns 0 at once; the dialog is then shown explicitly for its
  // picture.
  wait.Run(
      [&](CWaitDialog&) { return 0; }, nullptr, 100, false);
  wait.show();
  guitest::ProcessPending();
  guitest::SaveScreenshot(guitest::Grab(&wait), "wait-dialog");
  QWidget parent;
  parent.show();
  // Declared after their parent widget, so the tooltips are destroyed before it.
  CToolTipEx text, values;
  text.Create(&parent, CToolTipEx::kTextMode);
  text.SetText("12:00:03");
  text.Show(QPoint(0, 0));
  values.Create(&parent, CToolTipEx::kAccelerationMode);
  // The values differ in sign and size, so swapped axes or a lost minus sign would be visible.
  values.SetXYZ(0.125, -0.5, 1.002);
  values.SetText("sample");
  // Placed 40 pixels below the first tooltip, which was shown at the origin.
  values.Show(QPoint(0, 40));
  guitest::ProcessPending();
  guitest::SaveScreenshot(guitest::Grab(text.Window()), "tooltip-text");
  // Box is saved as it is, while the text tooltip's window has to be grabbed first.
  guitest::SaveScreenshot(values.Box(), "tooltip-values");
  EXPECT_TRUE(QFile::exists(QString(KRB_SCREENSHOT_DIR) + "/tooltip-values.png"));
}
