/*
 * Runs the viewer's main window from start-up to teardown and routes its messages. DoModal has
 * OnInitDialog build the controls, side windows, sliders and player before the event loop starts.
 * Messages then pass through WindowProc, which holds some of them back while the file table is
 * built and hands the others to the command, grid, side-window and engine handlers. The layout
 * items compute the places, and this class starts a new pass when the window's size or the enabled
 * items change. Both done and the destructor call OnDestroy, which releases the engine objects
 * once.
 */
#include "viewer/main/CDADADADlg.h"

#include <sys/stat.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <cctype>
#include <cwctype>
#include <filesystem>

#include "controls/dialog/CDlgFontHelper.h"
#include "controls/fonts/CaptionFit.h"
#include "controls/dialog/MessageBox.h"
#include "controls/dialog/Window.h"
#include "controls/list/CColorListCtrl.h"
#include "controls/message/WindowMessages.h"
#include "controls/misc/CLabelHyperLink.h"
#include "controls/misc/CTextProgressCtrl.h"
#include "controls/skin/CVxSkinButton.h"
#include "controls/skin/SkinResources.h"
#include "controls/slider/CBitmapSlider.h"
#include "engine/ctrl/EngineMessages.h"
#include "engine/pz/PZ.h"
#include "platform/Trace.h"
#include "storage/cardwriter/UiServices.h"
#include "viewer/about/CAboutDlg.h"
#include "viewer/app/CDADADAApp.h"
#include "viewer/grid/CGridCtrl.h"
#include "toolbox/net/UpdateCheck.h"
#include "viewer/lang/TextIds.h"
#include "viewer/timers/QtTimerBackend.h"

namespace viewer {
namespace {

constexpr uint32_t kTextFolderRemoved = 182;
constexpr uint32_t kTextSpeed = 339;
constexpr unsigned kProgramIcon = 133;
constexpr unsigned kBackground = 148;
constexpr int kCornerSize = 11;
constexpr int kIconPixels = 64;
// The end of a move is taken when no move has come for this long.
constexpr int kMoveSettledMs = 200;
constexpr const char* kWindowTitle = "KRB series Viewer";
const QPoint kTitlePlace(35, 7);
// The band at the top that stands for the title bar.
constexpr int kTitleAreaHeight = 34;
// Ctrl+I shows the About box: the window has no system menu on Linux desktops.
constexpr int kAboutShortcut = Qt::Key_I;

}  // namespace

// The controls are created here, but the engine's controller and player wait for OnInitDialog.
// m_p_ui_set is taken from m_layout, so m_layout must be declared before it in the class.
CDADADADlg::CDADADADlg(QWidget* parent)
    : controls::CVxSkinDialog(parent), m_layout(this), m_p_ui_set(m_layout.Record()) {
  SetTimerBackend(std::make_unique<QtTimerBackend>());
  // the grid and the list take part in the layout; the side windows until they are switched on
  m_layout.grid.SetEnabled(1);
  m_layout.list.SetEnabled(1);
  m_layout.map.SetEnabled(0);
  m_layout.gsensor.SetEnabled(0);
  ClearGpsValEntry(&m_gpsFix);
  m_icon = controls::LoadIconResource(kProgramIcon).scaled(kIconPixels, kIconPixels, Qt::KeepAspectRatio,
                                                           Qt::SmoothTransformation);
  // Reserving the rows up front spares the table from reallocating while it grows to
  // kFileTableRows.
  m_state.m_table.reserve(kFileTableRows);
  CreateTemplateControls();
  setAcceptDrops(true);
  // the title is painted; the window system still names the window
  setWindowTitle(kWindowTitle);
  setWindowFlag(Qt::FramelessWindowHint);
  m_moveSettled.setSingleShot(true);
  m_moveSettled.setInterval(kMoveSettledMs);
  connect(&m_moveSettled, &QTimer::timeout, this, [this] { OnExitSizeMove(); });
}

// OnDestroy returns at once if done has already run it or the window was never initialised. The
// application's pointer is cleared only if it names this window, so that it does not dangle.
CDADADADlg::~CDADADADlg() {
  OnDestroy();
  DeleteSideWindows();
  if (theApp.m_pMainWnd == this) theApp.m_pMainWnd = nullptr;
}

int CDADADADlg::DoModal() {
  if (!m_bInitialised) OnInitDialog();
  return exec();
}

// Sets m_bInitialised first, because OnDestroy returns early without it. The steps below depend on
// each other: the player needs the controller, the graph needs the loaded settings, and the last
// layout pass needs the map enabled.
bool CDADADADlg::OnInitDialog() {
  m_bInitialised = true;
  if (!theApp.m_pMainWnd) theApp.m_pMainWnd = this;
  m_strStartupFolder = GetCurrentDir();
  struct stat folder {};
  // The device and inode numbers are kept for OnCardRemoved, which checks whether the path still
  // leads to this same folder.
  if (::stat(m_strStartupFolder.c_str(), &folder) == 0) m_startupFolderId = {folder.st_dev, folder.st_ino};
  // The About item: no system menu exists here, so the window's context menu holds it (and Ctrl+I).
  setWindowIcon(QIcon(QPixmap::fromImage(m_icon)));
  m_uiLanguage = LoadLanguageID();
  controls::CDlgFontHelper().Apply(this, Template(), 96.0);

  CreateRunTimeButtons();
  // Only entry 0 is created here; OnDestroy skips entries that are null.
  m_pCtrl[0] = PZ_CreateCtrl();
  PZ_SetNotifyWindow(m_pCtrl[0], controls::TargetOf(this), controls::TargetOf(this));
  PZ_SetVideoWindows(m_pCtrl[0], m_view[0], m_view[1]);
  m_view[0]->SetOwner(this);
  m_view[0]->SetBorderColor(m_p_ui_set->videoFrame);
  m_view[1]->SetOwner(this);
  // the player feeds the first view only, and no layout places the second: it stays out of sight
  m_view[1]->hide();

  InitListAndGrid();
  SetUIState(0);
  SetCornerSize(kCornerSize, kCornerSize);
  SetBackground(kBackground);
  const UiPlace& start = m_p_ui_set->window;
  setGeometry(start.x, start.y, start.width, start.height);
  m_layout.Setup(this);

  m_bPaused = false;
  m_bDeleteMode = m_bUnlockMode = m_bRepairRunning = m_bKmlMode = false;
  m_bRepeat = false;
  m_state.m_settings.mapChoice = 0;
  CreateMapWindow();
  if (m_p_ui_set->gpsPanel == 1) {
    CreateGpsPanel();
    CreateHeadingIndicator();
    LoadSettings();
  }
  m_gsensorSamples.clear();
  // The graph opens at start only when both the record and the setting say so, which is why
  // LoadSettings has to come before this test.
  if (m_p_ui_set->m_bGsensorDef == 1 && m_state.m_settings.gsensorEnabled) {
    m_bGSensorEnabled = true;
    ShowGSensor(kShowInfoOn);
  }

  InitPositionSlider();
  InitVolumeSlider();
  // The map item is still disabled at this point, so CiGoogleMap::CalcRect would leave its
  // rectangle as it is. The pass after the map is enabled further down gives it its place.
  m_layout.Relayout(false);
  m_bFullScreen = false;

  m_pPlayer = PZ_CreatePlayer(m_pCtrl[0]);
  m_state.m_cSourceKind = kSourceCard;
  // The callback receives this window as its context, so the player must not outlive the window.
  // OnDestroy destroys the player for that reason.
  PZ_SetEventCB(m_pPlayer, 0, &PlayerEventCB, this);
  PZ_SetEventCB(m_pPlayer, 1, &PlayerEventCB, this);
  PZ_SetRecordingFilter(m_pPlayer, kOwnerId, 0);
  PZ_SetCtrlWords(m_pPlayer, 1, 0);
  m_bRotate180 = false;
  PZ_SetRotate180(m_pCtrl[0], false);

  if (QWidget* open = Button(IDC_OPEN)) open->setFocus();
  m_bRatio = true;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    // A window larger than the available area gets a corner outside it here; FitToScreen later
    // moves such a window to (0, 0).
    move(area.center() - QPoint(width() / 2, height() / 2));
  }

  ScanAndOpenAtStartup();

  m_list->setFocus();
  // the speed label, the heading indicator, the frame-back button, the speed buttons and the repeat
  // button have no place in this layout
  for (CheckLabel& label : m_gpsLabels) label.SetCheck(false);
  if (m_heading) m_heading->hide();
  m_frameBack->hide();
  for (int id : {int(IDC_SPEED_MILES), int(IDC_SPEED_KMH)}) Button(id)->hide();
  OnViewSizeChange(2);
  for (int id : {int(IDC_VIEW_MODE1), int(IDC_VIEW_MODE2), int(IDC_VIEW_MODE0)}) {
    Button(id)->hide();
    Button(id)->setEnabled(false);
  }
  m_layout.map.SetEnabled(1);
  m_layout.Relayout(false);
  m_state.m_settings.mapEnabled = true;
  ShowGoogleMap(kShowInfoOn);
  // Without GPS data the connection test is not run at all; either condition alone is enough to
  // switch the map to offline.
  if (m_pGoogleMap && (!m_pGoogleMap->HasGpsData() || !m_pGoogleMap->JS2C_ConnectTest())) {
    m_pGoogleMap->SetOffline(true);
    m_pGoogleMap->UpdateMapWindow();
  }
  CreateFonts();
  m_checkAll.MoveToLayout(this, m_nViewMode);
  CreateTextField();
  update();
  // The cut is measured from the window's current size, so this follows the steps that settle the
  // size and runs a layout pass of its own if it cuts anything.
  FitToScreen();
  LoadOfflineMapPicture();
  controls::FitCaptions(this);
  StartUpdateCheck();
  raise();
  return true;
}

void CDADADADlg::CreateFonts() {
  // "Meiryo" at 10.5, 13 and 9 points, as pixels at the screen's resolution: the sizes are meant at 96 dpi
  const double dpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchY() : 96;
  auto font = [dpi](double points) {
    QFont f("メイリオ");
    // Qt turns points into pixels by the screen's resolution, and the factor 96 / dpi cancels
    // that: at 192 dpi 13 points become 6.5, which is as many pixels as 13 points at 96 dpi.
    f.setPointSizeF(points * 96.0 / dpi);
    return f;
  };
  m_fontText = font(10.5);
  m_fontLarge = font(13);
  m_fontSmall = font(9);
  setFont(m_fontText);
  m_list->setFont(m_fontText);
  m_grid->setFont(m_fontSmall);
  m_info->setFont(m_fontLarge);
  if (m_pGoogleMap) m_pGoogleMap->setFont(m_fontText);
}

// Starts the slider disabled at position 0 with an empty range. The channel pictures set here last
// only until CiSliderBar::CalcRect, called at the end, puts its own pair in their place.
void CDADADADlg::InitPositionSlider() {
  // the thumb's corners and the volume track's wedge are keyed by the colour of their pixel (0, 0)
  m_position->SetChannelBitmaps(341, 344, false, 0, 0, 0);
  m_position->SetThumbBitmaps(347, 348, true, controls::CBitmapSlider::kColourFromPixel, 0, 0);
  m_position->EnableFocusRect(false);
  m_state.m_nCurFrame = 0;
  m_position->SetRange(0, 0);
  m_position->SetPos(0);
  m_nFirstFrame = m_nLastFrame = 0;
  m_position->setVisible(m_p_ui_set->positionSlider == 1);
  m_bDrag = false;
  m_position->Enable(false);
  m_layout.slider.CalcRect();
}

void CDADADADlg::InitVolumeSlider() {
  m_volume->SetChannelBitmaps(190, 191, true, controls::CBitmapSlider::kColourFromPixel, 0, 0);
  m_volume->SetThumbBitmaps(192, 194, false, 0, 0, 0);
  m_volume->EnableFocusRect(false);
  m_volume->SetRange(0, 10);
  m_volume->SetPos(10);
  m_volume->SetPageSize(25);
  m_volumeIcon->setPixmap(QPixmap::fromImage(controls::LoadIconResource(191).scaled(16, 16)));
  // A body width of 936 puts the icon at x = 816. The body must have been set up before this is
  // called.
  m_volumeIcon->setGeometry(m_layout.body.GetWidth() - 120, 716, 16, 16);
  m_smallIcon->setPixmap(QPixmap::fromImage(m_icon.scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  m_smallIcon->setGeometry(6, 6, 20, 20);
}

QWidget* CDADADADlg::Link() const { return m_link; }

// Finds a button by its id. Run-time ids are offsets into m_runTime, so 1113 gives entry 1. Id
// 1127 belongs to two buttons: this method returns the frame-back button, while the repeat button
// is reached by its index through RunTimeButton. For other ids the result is null if the item is
// not a CVxSkinButton.
controls::CVxSkinButton* CDADADADlg::Button(int id) const {
  if (id >= IDC_RUNTIME_FIRST && id < IDC_RUNTIME_FIRST + kRunTimeButtons && id != IDC_FRAME_BACK)
    return m_runTime[size_t(id - IDC_RUNTIME_FIRST)];
  if (id == IDC_FRAME_BACK) return m_frameBack;
  return qobject_cast<controls::CVxSkinButton*>(controls::GetDlgItem(this, id));
}

// ---- system messages

void CDADADADlg::WindowProc(const platform::Message& message) {
  // a next-recording notice queued before the new recording was chosen must not move the focus
  if (m_bDroppingPlayNext && message.id == WM_PLAY_NEXT) return;
  // This test stands before the switch, so a message held here reaches no handler.
  if (m_bTableBuilding && HeldDuringTableBuild(message)) return;
  switch (message.id) {
    case controls::WM_COMMAND:
      OnCommand(controls::LOWORD(message.wParam), controls::HIWORD(message.wParam));
      break;
    case WM_NOTIFY:
      OnNotify(message);
      break;
    case WM_SYSCOMMAND:
      OnSysCommand(message.wParam);
      break;
    case WM_FILE_TABLE_BUILT:
      if (const FileTable* table = message.Payload<FileTable>()) TakeBuiltTable(*table);
      // The reply is sent with or without a table, and only after the table has been taken, since
      // the payload is still read in the line before.
      message.Reply(1);
      break;
    case WM_CARD_REMOVED:
      OnCardRemoved();
      break;
    case WM_JOB_FINISHED:
      OnJobFinished();
      break;
    default:
      // The side windows get the first look; the engine handler sees only what they decline.
      if (!OnSideWindowMessage(message)) OnEngineMessage(message);
      break;
  }
}

// Commands (a click queued before the build began, a menu choice) are dropped, as a disabled window
// would; a card removal is kept and handled once the build has ended.
bool CDADADADlg::HeldDuringTableBuild(const platform::Message& message) {
  // True means that the message goes no further. Grid notices are held too, because a selection
  // change would set m_nCurFileRow while the table is being built. The finished table's own
  // message has to pass, or the result would not be taken.
  switch (message.id) {
    case controls::WM_COMMAND:
    case WM_NOTIFY:
    case WM_SYSCOMMAND:
      return true;
    case WM_CARD_REMOVED:
      m_bCardRemovedDuringBuild = true;
      return true;
    default:
      return false;
  }
}

// Handles clicks only. The job and side-window handlers are asked first and may take the id, so a
// case below runs only for ids that both decline. Buttons, menu items and full-screen commands
// with the same effect share one case.
void CDADADADlg::OnCommand(uint16_t id, uint16_t code) {
  if (code != controls::BN_CLICKED) return;
  if (OnJobCommand(id)) return;
  if (OnSideWindowCommand(id)) return;
  switch (id) {
    case IDC_OPEN: case controls::ID_MENU_OPEN: OnBnClickedOpen(); break;
    case IDC_STOP: case controls::ID_MENU_STOP: OnBnClickedStop(); break;
    case IDC_PLAY: case controls::ID_MENU_PAUSE: case controls::ID_FULL_PAUSE: OnBnClickedPlay(); break;
    case IDC_FORWARD: case controls::ID_MENU_FASTPLAY: case controls::ID_FULL_FASTPLAY: OnBnClickedFast(); break;
    case IDC_BACKWARD: case controls::ID_MENU_SLOWPLAY: case controls::ID_FULL_SLOWPLAY: OnBnClickedRewind(); break;
    case IDC_SLOW: OnBnClickedSlow(); break;
    case IDC_NEXT: OnBnClickedNext(); break;
    case IDC_PREVIOUS: OnBnClickedPrev(); break;
    // both windows with this id step one frame back: the dispatch reaches that command first
    case IDC_FRAME_BACK: OnBnClickedFrameBack(); break;
    case IDC_VIEW_SIZE: OnBnClickedViewSize(); break;
    case controls::ID_MENU_CH1: case controls::ID_FULL_CH1: OnChannelCh1(); break;
    case controls::ID_MENU_CH2: case controls::ID_FULL_CH2: OnChannelCh2(); break;
    case controls::ID_MENU_CH1CH2: case controls::ID_FULL_CH1CH2: OnChannelCh1Ch2(); break;
    case controls::ID_FULL_RATIO: OnRatio(); break;
    case IDC_EXIT: done(controls::IDOK); break;
    case IDC_MINIMISE: showMinimized(); break;
    case IDC_SELECT_ALL: OnCheckAllGroups(); break;
    case IDC_TOOLBOX: OnBnClickedToolBox(); break;
    default:
      // Run-time ids without a case of their own end here; 1127 does not, as IDC_FRAME_BACK has
      // matched it above.
      if (id >= IDC_RUNTIME_FIRST && id <= IDC_RUNTIME_END) OnButtonRange(id);
      break;
  }
}

void CDADADADlg::OnNotify(const platform::Message& message) {
  if (message.wParam != IDC_GRID) return;
  const NM_GRIDVIEW* item = message.Payload<NM_GRIDVIEW>();
  switch (message.lParam) {
    case GVN_SELCHANGING:
      if (item) m_bGridHeaderSel = item->iRow == 0;
      break;
    case GVN_SELCHANGED:
      // Row 0 is the header, so recordings occupy rows 1 to the table's size: with three
      // recordings, rows 1 to 3 pass. The former row is saved before it is overwritten because
      // ChangeFileRow needs it.
      if (item && item->iRow >= 1 && item->iRow <= int(m_state.m_table.size())) {
        const int former = m_state.m_nCurFileRow;
        m_state.m_nCurFileRow = item->iRow;
        ChangeFileRow(former);
      }
      break;
    case NM_CLICK: OnLButtonDownGrid(); break;
    case NM_DBLCLK: OnLDButtonDownGrid(); break;
    default: break;
  }
}

void CDADADADlg::OnSysCommand(uintptr_t command) {
  // As with Win32 system commands, the low four bits are not part of the id: 0x0013 is compared as
  // 0x0010.
  if ((command & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about(this);
    about.exec();
  }
}

void CDADADADlg::contextMenuEvent(QContextMenuEvent* event) {
  // the title area stands for the system menu
  std::string about = GetLangString(text::kAbout);
  if (event->pos().y() >= kTitleAreaHeight || about.empty()) return;
  QMenu menu(this);
  QAction* item = menu.addAction(QString::fromStdString(about).replace("&&", "\x01").remove('&').replace("\x01", "&"));
  // The menu returns null when it is dismissed, which never equals the item, so nothing opens
  // then.
  if (menu.exec(event->globalPos()) == item) OnSysCommand(IDM_ABOUTBOX);
}

// True means the key is used up and the base class must not see it.
bool CDADADADlg::PreTranslateKey(int key) {
  if (key == Qt::Key_Escape) {
    // The window ends only through Exit, a removed card and the tool box after a format: outside
    // full screen Esc is swallowed, where the dialog's default would close the window.
    if (m_bFullScreen) m_view[0]->OnLButtonDblClk();
    return true;
  }
  // A Qt dialog would press its default button on Return or Enter, so both keys are swallowed.
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The About shortcut is tested first, then the keys that PreTranslateKey uses up; the rest go to
// the base class.
void CDADADADlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == kAboutShortcut && (event->modifiers() & Qt::ControlModifier)) {
    OnSysCommand(IDM_ABOUTBOX);
    return;
  }
  if (PreTranslateKey(event->key())) return;
  controls::CVxSkinDialog::keyPressEvent(event);
}

void CDADADADlg::moveEvent(QMoveEvent* event) {
  controls::CVxSkinDialog::moveEvent(event);
  m_checkAll.MoveToLayout(this, m_nViewMode);
  // Starting a running timer restarts it, so a drag with many move events ends in a single
  // OnExitSizeMove.
  m_moveSettled.start();
}

void CDADADADlg::OnExitSizeMove() {
  // View mode 0 hides the grid, so there is nothing to repaint in it.
  if (m_nViewMode == 1 || m_nViewMode == 2) m_grid->viewport()->update();
}

void CDADADADlg::changeEvent(QEvent* event) { controls::CVxSkinDialog::changeEvent(event); }

bool CDADADADlg::OnEraseBkgnd(QPainter& painter) {
  const bool result = controls::CVxSkinDialog::OnEraseBkgnd(painter);
  // Painted after the base class, whose background would otherwise cover the placeholder.
  PaintMapPlaceholder(painter);
  return result;
}

void CDADADADlg::OnPaint(QPainter& painter) {
  if (isMinimized()) {
    painter.drawImage(rect().center() - m_icon.rect().center(), m_icon);
    return;
  }
  if (m_nShowInfo != 0) {
    painter.setFont(m_fontGps);
    for (const CheckLabel& label : m_gpsLabels) label.Paint(painter);
  }
  painter.setPen(Qt::white);
  painter.setFont(m_fontText);
  QFontMetrics metrics(m_fontText);
  // Qt draws text from its baseline, so the ascent is added to make kTitlePlace the top left
  // corner: with an ascent of 12 the baseline lies at y = 19.
  painter.drawText(kTitlePlace + QPoint(0, metrics.ascent()), kWindowTitle);
  if (m_nViewMode == 0) PaintTimeStrip(painter);
}

// Shrinks a window that exceeds the available area and keeps the cut for CiView, which takes it
// off the view's size. On an area of 1280 by 720, a window of 936 by 752 gets the cuts 0 and 32
// and becomes 936 by 720. A window that fits is left alone, and so are the cuts.
void CDADADADlg::FitToScreen() {
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QSize full = screen->availableGeometry().size();
  if (width() <= full.width() && height() <= full.height()) return;
  m_nCutX = std::max(width() - full.width(), 0);
  m_nCutY = std::max(height() - full.height(), 0);
  setGeometry(0, 0, std::min(width(), full.width()), std::min(height(), full.height()));
  // Must follow the assignment of the cuts, which this pass reads.
  m_layout.Relayout(false);
}

// Renews the column titles and captions in the current language. The table is rebuilt only if a
// source is open and its password was accepted; otherwise the method stops after the captions.
void CDADADADlg::UpdateLangText() {
  static const uint32_t kColumnTexts[] = {102, 171, 103, 170, 169};
  for (int c = 0; c < int(std::size(kColumnTexts)); ++c)
    m_list->headerItem()->setText(c, QString::fromStdString(GetLangString(kColumnTexts[c])));
  (void)kTextSpeed;  // the speed label comes with the GPS panel
  m_checkAll.MoveToLayout(this, m_nViewMode);
  controls::FitCaptions(this);
  if (!PZ_IsOpen(m_pPlayer) || !m_state.m_bPasswordOK) return;
  m_nLastFileIdx = -1;
  m_list->DeleteAllItems();
  m_list->setFocus();
  RunTableBuild();
}

// Full screen and the source are closed in any case, even if the window stays open. The window
// ends only when the start folder is known and can no longer be found as the same folder.
void CDADADADlg::OnCardRemoved() {
  m_view[0]->ExitFullScreen();
  CloseSource();
  // the same path may now name another folder (a card put back is mounted anew): compare the folder itself
  struct stat folder {};
  // A failed stat counts as a different folder, and the && then skips the comparison with the
  // zeroed structure.
  const bool same = ::stat(m_strStartupFolder.c_str(), &folder) == 0 &&
                    std::pair(folder.st_dev, folder.st_ino) == m_startupFolderId;
  if (!m_strStartupFolder.empty() && !same) {
    AfxMessageBox(GetLangString(kTextFolderRemoved), controls::MB_ICONINFORMATION);
    done(controls::IDCANCEL);
  }
}

void CDADADADlg::done(int result) {
  // The engine goes down before the base class ends the dialog, while the window its callbacks
  // refer to still exists.
  OnDestroy();
  controls::CVxSkinDialog::done(result);
}

// The flag lets the body run once although both done and the destructor call it. Playback is
// stopped and closed before the player is destroyed, and the player goes before the controller it
// was created on.
void CDADADADlg::OnDestroy() {
  if (m_bDestroyed || !m_bInitialised) return;
  m_bDestroyed = true;
  if (m_state.m_cSourceKind == kSourceFile || m_state.m_cSourceKind == kSourceList || m_state.m_cSourceKind == kSourceCard) {
    PZ_Stop(m_pPlayer);
    PZ_Close(m_pPlayer);
    PZ_UninitCard();
  }
  PZ_DestroyPlayer(m_pPlayer);
  m_pPlayer = nullptr;
  // The job has to be told to stop before the pause below, which gives its thread time to finish.
  PZ_StopJob(m_pCtrl[0]);
  // the controllers' threads wind down before they go
  QThread::msleep(500);
  // The loop variable is a reference, so that the array's own entries become null.
  for (PZCtrl*& ctrl : m_pCtrl) {
    if (!ctrl) continue;
    PZ_DestroyCtrl(ctrl);
    ctrl = nullptr;
  }
  m_state.m_table.clear();
  // Clearing alone would keep the capacity reserved in the constructor; this asks for it to be
  // given back.
  m_state.m_table.shrink_to_fit();
}

void CDADADADlg::RepaintVideo() { PZ_RepaintVideo(m_pPlayer); }

// Rows count from 0 here, unlike the grid's. A row outside the table, such as -1, gives 0, and the
// range is tested before the cast to an unsigned index.
int64_t CDADADADlg::RecordingStart(int row) const {
  return row >= 0 && row < int(m_state.m_table.size()) ? m_state.m_table[size_t(row)].tStart : 0;
}

int CDADADADlg::RecordingFps(int row) const {
  return row >= 0 && row < int(m_state.m_table.size()) ? m_state.m_table[size_t(row)].byFps : 0;
}

void CDADADADlg::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Links that are not local files are left out. If none remain, the drop is still accepted but
// OnDropFiles is not called, so that method can rely on at least one path from here.
void CDADADADlg::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  event->acceptProposedAction();
  if (!paths.empty()) OnDropFiles(paths);
}

}  // namespace viewer
