// The layout's one-time set-up (the items bound to their windows, the window and its title buttons
// placed, the progress bar, list and grid coloured, the tooltips) and the tooltips' refresh in a new
// UI language.
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include "controls/list/CColorListCtrl.h"
#include "controls/misc/CTextProgressCtrl.h"
#include "controls/skin/CVxSkinButton.h"
#include "controls/skin/SkinResources.h"
#include "controls/slider/CBitmapSlider.h"
#include "storage/cardwriter/UiServices.h"
#include "viewer/grid/CGridCtrl.h"
#include "viewer/lang/TextIds.h"
#include "viewer/layout/CObjLayout.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {
namespace {

// The buttons of groups 0 to 4; group 5 binds no windows.
constexpr std::array<int, CObjLayout::kButtonGroups> kGroupCounts{3, 3, 9, 6, 2, 4};
// Rows shorter than nine are filled up with zeros, so loops must stop at kGroupCounts. A button's
// place in its row is also its index for ButtonItem.
constexpr int kGroupIds[5][9] = {
    {IDC_EXIT, IDC_MINIMISE, IDC_VIEW_SIZE},
    {IDC_VIEW_MODE0, IDC_VIEW_MODE1, IDC_VIEW_MODE2},
    {IDC_STOP, IDC_PREVIOUS, IDC_BACKWARD, IDC_PLAY, IDC_SLOW, IDC_FORWARD, IDC_NEXT, IDC_SAVE, IDC_SNAPSHOT},
    {IDC_OPEN, IDC_DELETE, IDC_ROTATE, IDC_REPAIR, IDC_TOOLBOX, IDC_CSV},
    {IDC_KML, IDC_UNLOCK},
};
constexpr float kGridScale = 0.35f;
constexpr float kListScale = 0.25f;
constexpr unsigned kMinimiseSkin = 155;
constexpr unsigned kExitSkin = 151;
constexpr unsigned kViewSizeSkin = 280;
// The picture whose cell gives the two plain button items their size.
constexpr unsigned kItemButtonBitmap = 224;
constexpr const char* kWindowText = "KRBViewer";
constexpr platform::COLORREF kGridLines = 0xC0C0C0;
constexpr platform::COLORREF kGridBackgroundColour = 0xFFFFFF;
constexpr platform::COLORREF kListBackground = 0xFFFFFF;
// Screens this small or smaller are small.
constexpr int kSmallScreenWidth = 1024;
constexpr int kSmallScreenHeight = 768;
// The map item before its first layout: the record's corner with a square of this side.
constexpr int kMapStartSide = 300;
constexpr int kProgressRange = 100;

// The tooltip texts.
constexpr uint32_t kTipTop = 246, kTipSnapshot = 110, kTipSave = 111, kTipLast = 245, kTipNext = 244,
                   kTipFastForward = 112, kTipRewind = 113, kTipDelete = 349, kTipUnlock = 32791, kTipCsv = 258,
                   kTipKml = 188, kTipFrameForward = 247, kTipFrameRewind = 248, kTipRotation = 148,
                   kTipLarge = 32796, kTipSmall = 32794, kTipRepair = 450;

// A COLORREF keeps red in its lowest byte, while QColor reads a plain integer as 0xRRGGBB. Passing
// the value straight on would swap red and blue: 0x0000FF is red here.
QColor ToQColor(platform::COLORREF c) {
  return QColor(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c));
}

// "%s 180°" with the rotation text.
std::string RotationTip() { return GetLangString(kTipRotation) + " 180°"; }

}  // namespace

// The tooltip keeps the text as it was looked up at this moment, so a change of language shows
// only after UpdateLangText has run. A control the window doesn't have is passed over.
void CObjLayout::SetTool(int id, uint32_t textId) {
  if (QWidget* control = owner_->Button(id)) control->setToolTip(QString::fromStdString(GetLangString(textId)));
}

// The order matters: Init clears each item's rectangle, so the starting rectangles are filled in
// after it, and Relayout comes last because it reads the bindings, rectangles, screen size and
// enabled flags set before it. With a null owner only owner_ changes, and Relayout and
// UpdateLangText then return at once.
void CObjLayout::Setup(CDADADADlg* owner) {
  owner_ = owner;
  if (!owner_) return;
  // The body's window is the main window itself, so body.Move moves and sizes the whole program
  // window.
  body.Init(owner_, this, owner_);
  view.Init(owner_, this, owner_->View(0));
  progress.Init(owner_, this, owner_->Progress());
  slider.Init(owner_, this, owner_->PositionSlider());
  grid.Init(owner_, this, owner_->Grid());
  grid.scale = kGridScale;
  list.Init(owner_, this, owner_->FileList());
  list.scale = kListScale;
  map.Init(owner_, this, owner_->MapWindowWidget());
  gsensor.Init(owner_, this, owner_->GSensorWindowWidget());
  buttons.Init(owner_, this, nullptr);
  buttons.SetRepeatState(0);
  info.Init(owner_, this, owner_->InfoView());
  volumeSlider.Init(owner_, this, owner_->VolumeSlider());
  button1123.Init(owner_, this, owner_->Button(IDC_GRAPH_ITEM));
  button1122.Init(owner_, this, owner_->Button(IDC_MAP_ITEM));
  groupCounts = kGroupCounts;
  // IDC_TOOLBOX, index 4 of group 3, lands in slot 3 * 10 + 4 = 34 of buttonArray. kGroupIds has
  // rows for groups 0 to 4 only, so the test on g also keeps the index inside the table; the items
  // of group 5 are bound to no window.
  for (int g = 0; g < kButtonGroups; ++g)
    for (int i = 0; i < groupCounts[size_t(g)]; ++i)
      ButtonItem(g, i).Init(owner_, this, g < 5 ? owner_->Button(kGroupIds[g][i]) : nullptr);

  if (controls::CTextProgressCtrl* bar = owner_->Progress()) {
    bar->SetRange(0, kProgressRange);
    bar->SetPos(0);
    bar->hide();
  }
  const UiPlace& start = record_.window;
  // The window has to stand at its recorded place before Relayout, since the body's CalcRect takes
  // left and top from the window's current geometry.
  body.rect = RectOf(start.x, start.y, start.width, start.height);
  body.Move();
  // Without the sizing frame the graph window counts as docked, not floating, when the first
  // layout looks at it.
  if (QWidget* graph = owner_->GSensorWindowWidget()) SetSizingFrame(graph, false);
  // The first layout computes the body before the grid, and with the grid enabled the body's
  // height comes from grid.bottom, so the grid needs a rectangle already.
  grid.rect = RectOf(record_.grid.x, record_.grid.y, record_.grid.width, record_.grid.height);

  auto title = [this](int id, UiPoint place, unsigned skin) {
    if (controls::CVxSkinButton* button = owner_->Button(id)) {
      button->move(place.x, place.y);
      button->SetSkin(skin);
    }
  };
  title(IDC_MINIMISE, record_.minimisePlace, kMinimiseSkin);
  title(IDC_EXIT, record_.exitPlace, kExitSkin);
  title(IDC_VIEW_SIZE, record_.viewSizePlace, kViewSizeSkin);
  buttons.CalcRect();
  const QImage itemBitmap = controls::LoadBitmapResource(kItemButtonBitmap);
  // The picture holds four cells side by side and an item is one cell in size: a picture 96 wide
  // gives an item 24 wide. A picture that did not load has width and height 0 and gives an empty
  // rectangle.
  button1123.rect = RectOf(0, 0, itemBitmap.width() / 4, itemBitmap.height());
  button1122.rect = button1123.rect;
  owner_->setWindowTitle(kWindowText);

  if (controls::CTextProgressCtrl* bar = owner_->Progress()) {
    bar->SetBarColor(record_.progressBar);
    bar->SetBkColor(record_.progressBackground);
    bar->SetTextColor(record_.progressText);
    bar->SetBarTextColor(record_.progressBarText);
  }
  owner_->m_gridLineColour = kGridLines;
  owner_->m_gridBackground = kGridBackgroundColour;
  if (CGridCtrl* fileGrid = owner_->Grid()) {
    fileGrid->SetGridLineColor(kGridLines);
    // Changing a copy of the control's own palette leaves its other colour roles as they are.
    QPalette palette = fileGrid->palette();
    palette.setColor(QPalette::Base, ToQColor(kGridBackgroundColour));
    fileGrid->setPalette(palette);
  }
  if (controls::CColorListCtrl* fileList = owner_->FileList()) {
    owner_->m_listTextColour = record_.listText;
    QPalette palette = fileList->palette();
    palette.setColor(QPalette::Text, ToQColor(record_.listText));
    palette.setColor(QPalette::Base, ToQColor(kListBackground));
    fileList->setPalette(palette);
    fileList->SetHeaderTextColor(record_.headerText);
    fileList->SetHeaderBkColor(record_.headerBackground);
    fileList->SetTextColor1(record_.lockedText);
    fileList->SetBkColor1(record_.lockedBackground);
    fileList->SetTextColor2(record_.brokenText);
    fileList->SetBkColor2(record_.brokenBackground);
  }

  // The tools in the order they are added; the two 1127 windows take one text each.
  SetTool(IDC_PLAY, text::kPause);
  SetTool(IDC_STOP, kTipTop);
  SetTool(IDC_OPEN, text::kOpen);
  SetTool(IDC_SNAPSHOT, kTipSnapshot);
  SetTool(IDC_SAVE, kTipSave);
  SetTool(IDC_PREVIOUS, kTipLast);
  SetTool(IDC_NEXT, kTipNext);
  SetTool(IDC_FORWARD, kTipFastForward);
  SetTool(IDC_BACKWARD, kTipRewind);
  SetTool(IDC_TOOLBOX, text::kSetting);
  SetTool(IDC_DELETE, kTipDelete);
  SetTool(IDC_UNLOCK, kTipUnlock);
  // At the start both buttons offer to switch on; UpdateLangText later chooses between the ON and
  // OFF texts by the current state.
  SetTool(IDC_MAP_BUTTON, text::kMapOn);
  SetTool(IDC_GRAPH_BUTTON, text::kGraphOn);
  SetTool(IDC_CSV, kTipCsv);
  SetTool(IDC_KML, kTipKml);
  SetTool(IDC_SLOW, kTipFrameForward);
  SetTool(IDC_FRAME_BACK, kTipFrameRewind);
  if (QWidget* rotate = owner_->Button(IDC_ROTATE)) rotate->setToolTip(QString::fromStdString(RotationTip()));
  if (QWidget* repeat = owner_->RunTimeButton(kRunTimeButtonCount - 1))
    repeat->setToolTip(QString::fromStdString(GetLangString(text::kOnRepeat)));
  SetTool(IDC_VIEW_MODE0, kTipLarge);
  SetTool(IDC_VIEW_MODE1, kTipLarge);
  SetTool(IDC_VIEW_MODE2, kTipSmall);
  SetTool(IDC_REPAIR, kTipRepair);

  // This goes by the enabled flags alone; the Relayout below hides both again in view mode 0.
  grid.ShowWindow(grid.IsEnabled());
  list.ShowWindow(list.IsEnabled());
  // The primary screen stands in when the window has none. The sizes must be known before
  // Relayout, because the body's CalcRect uses them to keep the window on the screen.
  if (QScreen* screen = owner_->screen() ? owner_->screen() : QGuiApplication::primaryScreen()) {
    owner_->m_nScreenWidth = screen->geometry().width();
    owner_->m_nScreenHeight = screen->geometry().height();
  }
  // One short side is enough: a screen of 1280 by 768 counts as small.
  owner_->m_bSmallScreen = owner_->m_nScreenWidth <= kSmallScreenWidth || owner_->m_nScreenHeight <= kSmallScreenHeight;
  // This has to come before Relayout, as DockSideWindow leaves a disabled item undocked.
  gsensor.SetEnabled(record_.m_bGsensorDef);
  map.rect = RectOf(record_.map.x, record_.map.y, kMapStartSide, kMapStartSide);
  Relayout(true);
}

// Call it after the UI language has changed, since each text is looked up anew here. Nothing is
// moved or laid out.
void CObjLayout::UpdateLangText() {
  if (!owner_) return;
  SetTool(IDC_PLAY, text::kPause);
  SetTool(IDC_STOP, kTipTop);
  SetTool(IDC_OPEN, text::kOpen);
  SetTool(IDC_SNAPSHOT, kTipSnapshot);
  SetTool(IDC_SAVE, kTipSave);
  SetTool(IDC_FORWARD, kTipFastForward);
  SetTool(IDC_BACKWARD, kTipRewind);
  SetTool(IDC_PREVIOUS, kTipLast);
  SetTool(IDC_NEXT, kTipNext);
  SetTool(IDC_TOOLBOX, text::kSetting);
  SetTool(IDC_DELETE, kTipDelete);
  SetTool(IDC_UNLOCK, kTipUnlock);
  if (QWidget* repeat = owner_->RunTimeButton(kRunTimeButtonCount - 1))
    repeat->setToolTip(QString::fromStdString(GetLangString(text::kOnRepeat)));
  SetTool(IDC_CSV, kTipCsv);
  SetTool(IDC_KML, kTipKml);
  if (QWidget* rotate = owner_->Button(IDC_ROTATE)) rotate->setToolTip(QString::fromStdString(RotationTip()));
  SetTool(IDC_REPAIR, kTipRepair);
  SetTool(IDC_VIEW_MODE0, kTipLarge);
  SetTool(IDC_VIEW_MODE1, kTipLarge);
  SetTool(IDC_VIEW_MODE2, kTipSmall);
  // The text names what a click would do next: with m_nShowInfo at 0 it is the ON text.
  SetTool(IDC_MAP_BUTTON, owner_->m_nShowInfo != 0 ? text::kMapOff : text::kMapOn);
  // Here the existence of the graph window decides, not whether it is visible.
  SetTool(IDC_GRAPH_BUTTON, owner_->GSensorWindowWidget() ? text::kGraphOff : text::kGraphOn);
}

}  // namespace viewer
