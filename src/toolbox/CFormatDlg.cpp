// The tool box's window: its controls and start-up, the messages its workers post, closing, the texts
// in the UI language, the drive box, and the commands of its smaller controls (crash marks, map
// options, language, pages).
#include "toolbox/CFormatDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>

#include "controls/dialog/CDlgFontHelper.h"
#include "controls/fonts/CaptionFit.h"
#include "controls/dialog/MessageBox.h"
#include "controls/dialog/Window.h"
#include "controls/list/CBtnListCtrl.h"
#include "controls/list/CSettingCtrl.h"
#include "controls/message/QtMessageTarget.h"
#include "controls/message/WindowMessages.h"
#include "controls/misc/CDateTimeCtrl.h"
#include "controls/misc/CTextProgressCtrl.h"
#include "platform/Color.h"
#include "platform/DriveTable.h"
#include "platform/profile/PrivateProfile.h"
#include "storage/cardwriter/UiServices.h"
#include "toolbox/DeviceSettingList.h"
#include "toolbox/core/DeviceSettingImage.h"
#include "toolbox/core/DeviceSettingTable.h"
#include "toolbox/gsensor/CGSensor.h"
#include "platform/VersionInfo.h"
#include "toolbox/ToolBoxHost.h"
#include "viewer/app/CDADADAApp.h"
#include "viewer/lang/TextIds.h"
#include "viewer/settings/BackupFolder.h"
#include "viewer/settings/SettingsFile.h"
#include "viewer/state/ViewerState.h"

namespace toolbox {
namespace {

using enum CFormatDlgIds::ControlId;

using namespace controls;

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 398;  // below the caption
// Limit on the drive text that OnClose stores in the viewer state.
constexpr int kMaxDriveText = 256;
constexpr int kPasswordMaxChars = 8;
constexpr int kLevelMin = 1, kLevelMax = 20;
// An index into kTimeZones, not an offset: the list starts at GMT-12 with index 0, so GMT+8 is 12
// + 8 = 20.
constexpr int kTimeZoneDefault = 20;  // GMT+8

// every control text, by the string it comes from
struct ControlText {
  int id;
  uint32_t textId;
};
// UpdateLangText walks this table on start and on each language change. An id may appear with a
// text that other controls share, but its control must be a button, group box or label, as
// SetItemText changes no other kind.
constexpr ControlText kControlTexts[] = {
    {IDC_CARD_GROUP, 212}, {IDC_FORMAT_CARD, 433}, {IDC_REMOVE_FORMAT, 435}, {IDC_FW_UPLOAD, 434},
    {IDC_BACKUP_FOLDER_GROUP, 436}, {IDC_SELECT_BACKUP_FOLDER, 437}, {IDC_DEVICE_GROUP, 438}, {IDC_TV_OUT_LABEL, 439},
    {IDC_DATE_TIME_LABEL, 440}, {IDC_SET_DEVICE, 441}, {IDC_SET_TIME_ZONE, 441}, {IDC_PASSWORD_GROUP, 442},
    {IDC_OLD_PASSWORD_LABEL, 443}, {IDC_NEW_PASSWORD_LABEL, 444}, {IDC_CONFIRM_PASSWORD_LABEL, 445},
    {IDC_SET_PASSWORD, 129}, {IDC_MAP_APPLY, 129}, {IDC_AUTO_PLAY_APPLY, 129}, {IDC_LANGUAGE_APPLY, 129},
    {IDC_CRASH_LEVEL_APPLY, 129}, {IDC_WRITE_SETTING_FILE, 129}, {IDC_DRIVE_LABEL, 201}, {IDC_MAP_GROUP, 446},
    {IDC_SHOW_MAP_WINDOW, 447}, {IDC_MAP_DEFAULT_VISIBLE, 448}, {IDC_SHOW_GPS_INFO, 449}, {IDC_REPAIR_GROUP, 450},
    {IDC_REPAIR, 451}, {IDC_ABOUT, 452}, {IDC_VERSION_GROUP, 452}, {IDC_VIDEO_GROUP, 125}, {IDC_RESOLUTION_LABEL, 171},
    {IDC_FRAME_RATE_LABEL, 124}, {IDC_AUDIO_GROUP, 127}, {IDC_LEVEL_GROUP, 32792}, {IDC_LEVEL_X_UNIT, 131},
    {IDC_LEVEL_Y_UNIT, 131}, {IDC_LEVEL_Z_UNIT, 131}, {IDC_TIME_ZONE_GROUP, 115}, {IDC_MAP_OPTIONS_GROUP, 117},
    {IDC_SPEED_TEST_GROUP, 122}, {IDC_SPEED_TEST, 122}, {IDC_AUTO_PLAY_GROUP, 144}, {IDC_LANGUAGE_GROUP, 155},
    {IDC_MARK_GROUP, 160}, {IDC_CRASH_LEVEL_AUTO, 159}, {IDC_SHOW_LOCK_POINT, 178}, {IDC_SHOW_DRIVE_ASSIST_POINT, 179},
    {IDC_CRASH_LEVEL_GROUP, 180}, {IDC_MARK_X, 227}, {IDC_MARK2_X, 227}, {IDC_MARK_Y, 228}, {IDC_MARK2_Y, 228},
    {IDC_MARK_Z, 229}, {IDC_MARK2_Z, 229}, {IDC_MARK_DRIVE_ASSIST, 226}, {IDC_MARK2_DRIVE_ASSIST, 226},
    {IDC_MARK2_LABEL, 225}, {IDC_RESET_SETTINGS, 216},
};
// The map box takes these two in this order, and its index is what the settings keep as mapChoice.
// Swapping them would change the meaning of saved choices.
constexpr uint32_t kGoogleMap = 446, kChinaMap = 118;
// Indexed by page number; SwitchTab uses the same numbers 0, 1 and 2 to decide what each page
// shows.
constexpr uint32_t kPageTexts[] = {205, 160, 204};  // "Drive Recorder", "view setting", "Others"
constexpr uint32_t kAutoPlayOff = 145;

// Hidden only after OnInitDialog has filled them, so their values are in place. The language box
// and its button are also in kOthersPage and come back when page 2 is selected.
constexpr int kHiddenAtStart[] = {IDC_SHOW_MAP_WINDOW, IDC_MAP_GROUP, IDC_MAP_DEFAULT_VISIBLE, IDC_SHOW_GPS_INFO,
                                  IDC_BACKUP_FOLDER_GROUP, IDC_BACKUP_FOLDER, IDC_SELECT_BACKUP_FOLDER,
                                  IDC_REPAIR_GROUP, IDC_REPAIR, IDC_DATE_TIME_LABEL, IDC_DATE, IDC_TIME,
                                  IDC_DEVICE_GROUP, IDC_VIDEO_GROUP, IDC_RESOLUTION_LABEL, IDC_FRAME_RATE_LABEL,
                                  IDC_TV_OUT_LABEL, IDC_RESOLUTION_BOX, IDC_FRAME_RATE_BOX, IDC_TV_OUT_BOX,
                                  IDC_SET_DEVICE, IDC_AUDIO_GROUP, IDC_MIC_LABEL, IDC_MIC_BOX,
                                  IDC_LEVEL_GROUP, IDC_LEVEL_X_LABEL, IDC_LEVEL_Y_LABEL, IDC_LEVEL_Z_LABEL,
                                  IDC_LEVEL_X_UNIT, IDC_LEVEL_Y_UNIT, IDC_LEVEL_Z_UNIT, IDC_LEVEL_X, IDC_LEVEL_Y,
                                  IDC_LEVEL_Z, IDC_LEVEL_X_VALUE, IDC_LEVEL_Y_VALUE,
                                  IDC_LEVEL_Z_VALUE, IDC_TIME_ZONE_GROUP, IDC_TIME_ZONE_BOX, IDC_SET_TIME_ZONE,
                                  IDC_AUTO_PLAY_GROUP, IDC_AUTO_PLAY_BOX, IDC_AUTO_PLAY_APPLY, IDC_LANGUAGE_BOX,
                                  IDC_LANGUAGE_APPLY};
constexpr int kSecondMarkSet[] = {IDC_MARK2_LABEL, IDC_MARK2_X, IDC_MARK2_Y, IDC_MARK2_Z, IDC_MARK2_DRIVE_ASSIST,
                                  IDC_MARK2_GROUP};
constexpr int kMainFontControls[] = {IDC_SPARE_LABEL2, IDC_DRIVE_LABEL, IDC_OLD_PASSWORD_LABEL, IDC_NEW_PASSWORD_LABEL,
                                     IDC_CONFIRM_PASSWORD_LABEL, IDC_OLD_PASSWORD, IDC_NEW_PASSWORD,
                                     IDC_CONFIRM_PASSWORD, IDC_SET_PASSWORD, IDC_FORMAT_CARD, IDC_FW_UPLOAD,
                                     IDC_LANGUAGE_GROUP, IDC_LANGUAGE_BOX, IDC_PASSWORD_GROUP, IDC_SPEED_TEST,
                                     IDC_ABOUT, IDC_CRASH_LEVEL_AUTO, IDC_SHOW_LOCK_POINT, IDC_SHOW_DRIVE_ASSIST_POINT,
                                     IDC_LANGUAGE_APPLY, IDC_CRASH_LEVEL_APPLY, IDC_WRITE_SETTING_FILE,
                                     IDC_RESET_SETTINGS, IDC_MARK2_LABEL, IDC_VERSION_GROUP, IDC_VERSION_TEXT,
                                     IDC_MARK_X, IDC_MARK_Y, IDC_MARK_Z, IDC_MARK_DRIVE_ASSIST, IDC_MARK2_X,
                                     IDC_MARK2_Y, IDC_MARK2_Z,
                                     IDC_MARK2_DRIVE_ASSIST, IDC_CARD_GROUP, IDC_MARK_GROUP, IDC_DRIVE_INFO};
constexpr int kRefreshedControls[] = {IDC_LANGUAGE_BOX, IDC_SPEED_TEST, IDC_LANGUAGE_GROUP, IDC_ABOUT,
                                      IDC_PASSWORD_GROUP, IDC_OLD_PASSWORD_LABEL, IDC_NEW_PASSWORD_LABEL,
                                      IDC_CONFIRM_PASSWORD_LABEL, IDC_OLD_PASSWORD, IDC_NEW_PASSWORD,
                                      IDC_CONFIRM_PASSWORD,
                                      IDC_SET_PASSWORD, IDC_FORMAT_CARD, IDC_FW_UPLOAD};
// Controls that are children of the dialog rather than of a tab page, so selecting a page does not
// show or hide them by itself; ShowOthersPage does it.
constexpr int kOthersPage[] = {IDC_OLD_PASSWORD_LABEL, IDC_NEW_PASSWORD_LABEL, IDC_CONFIRM_PASSWORD_LABEL,
                               IDC_OLD_PASSWORD, IDC_NEW_PASSWORD, IDC_CONFIRM_PASSWORD, IDC_SET_PASSWORD,
                               IDC_FORMAT_CARD, IDC_FW_UPLOAD, IDC_LANGUAGE_GROUP, IDC_LANGUAGE_BOX, IDC_LANGUAGE_APPLY,
                               IDC_PASSWORD_GROUP, IDC_SPEED_TEST, IDC_ABOUT};
constexpr int kPasswordEdits[] = {IDC_OLD_PASSWORD, IDC_NEW_PASSWORD, IDC_CONFIRM_PASSWORD};

// One entry per whole hour from -12 to +12 without gaps, so the index is the offset plus 12.
// Inserting a zone would break kTimeZoneDefault.
constexpr const char* kTimeZones[] = {
    "(GMT-12) International Date Line West", "(GMT-11) American Samoa Time", "(GMT-10) Hawaii Standard Time",
    "(GMT-9) Yukon Standard Time", "(GMT-8) Pacific Standard Time", "(GMT-7) Mountain Standard Time",
    "(GMT-6) Central Standard Time", "(GMT-5) Eastern Standard Time ", "(GMT-4) Atlantic Standard Time",
    "(GMT-3) Newfoundland Time", "(GMT-2) Azores Time", "(GMT-1) West Africa Time", "(GMT+0) Greenwich Mean Time",
    "(GMT+1) Central European Time", "(GMT+2) Eastern European Time", "(GMT+3) Baghdad Time",
    "(GMT+4) Caucasus Standard Time", "(GMT+5) Islamabad Standard Time", "(GMT+6) Novosibirsk Standard Time",
    "(GMT+7) Christmas Island Time", "(GMT+8) China Coast Time", "(GMT+9) Japan Standard Time",
    "(GMT+10) East Australian Standard Time", "(GMT+11) Solomon Islands Time", "(GMT+12) Wellington Standard Time",
};

QString Text(uint32_t id) { return QString::fromStdString(GetLangString(id)); }

// The version label: the version, then our rights notice with the build year.
QString VersionText() {
  std::string version = platform::kProductVersion;
  // Drops a single trailing ".0": "2.1.0" becomes "2.1", while "2.0.0" becomes "2.0". The size
  // test keeps a bare ".0" from turning into an empty text.
  if (version.size() > 2 && version.compare(version.size() - 2, 2, ".0") == 0) version.resize(version.size() - 2);
  // The year starts at offset 7 for any day, because __DATE__ pads a one-digit day with a space.
  const char* year = &__DATE__[7];  // "Mmm dd yyyy"
  return QString("version %1\n(C) %2 KRBViewer developers")
      .arg(QString::fromStdString(version), QString::fromLatin1(year));
}

}  // namespace

// Creates no controls; that waits for DoModal. Messages posted to target_ end up in WindowProc.
// The state and the host are held by reference and must outlive the window.
CFormatDlg::CFormatDlg(viewer::ViewerState& state, ToolBoxHost& host, QWidget* parent)
    : QDialog(parent),
      m_state(state),
      m_host(host),
      target_(std::make_unique<QtMessageTarget>(this, [this](const platform::Message& m) { WindowProc(m); })) {}

CFormatDlg::~CFormatDlg() {
  // a worker posts to this window until its last act: it is joined before the window's handle goes
  m_worker.Join();
  target_.reset();
}

int CFormatDlg::DoModal() {
  if (!m_bCreated) CreateControls();
  OnInitDialog();
  return exec();
}

void CFormatDlg::CreateControls() {
  // Both DoModal and OnInitDialog test this flag, so the controls are created once whichever of
  // them comes first.
  m_bCreated = true;
  CreateDialogControls(this, Template(), [this](const DialogItem& item) -> QWidget* {
    switch (item.id) {
      case IDC_PROGRESS: return m_progress = new CTextProgressCtrl(this);
      case IDC_DATE: return m_date = new CDateTimeCtrl(CDateTimeCtrl::Shows::Date, this);
      case IDC_TIME: return m_time = new CDateTimeCtrl(CDateTimeCtrl::Shows::Time, this);
      case IDC_LEVEL_X:
      case IDC_LEVEL_Y:
      // The subtraction gives 0, 1 or 2 only while the three slider ids are consecutive in the
      // order X, Y, Z. ConnectControls relies on the same when it adds the axis to IDC_LEVEL_X.
      case IDC_LEVEL_Z: return m_levels[item.id - IDC_LEVEL_X] = new QSlider(Qt::Horizontal, this);
      case IDC_TAB: return m_tab = new QTabWidget(this);
      case IDC_CRASH_LEVEL_LIST: return m_crashList = new CBtnListCtrl(this);
      case IDC_SETTING_LIST: return m_settingList = new CSettingCtrl(this);
      default: return nullptr;
    }
  });
  // Null if the template has no such combo box, which is why the methods that use the drive box
  // test it first.
  m_driveBox = qobject_cast<QComboBox*>(Item(IDC_DRIVE_BOX));
  setWindowTitle(Text(viewer::text::kSetting));
  ConnectControls();
}

// Runs before OnInitDialog fills the controls, so the choice of signal matters: clicked and
// activated follow only user actions, whereas valueChanged and currentChanged also follow changes
// made by code.
void CFormatDlg::ConnectControls() {
  struct Command {
    int id;
    void (CFormatDlg::*handler)();
  };
  const Command commands[] = {
      {IDC_FORMAT_CARD, &CFormatDlg::OnFormatCard}, {IDC_REMOVE_FORMAT, &CFormatDlg::OnRemoveCardFormat},
      {IDC_SPEED_TEST, &CFormatDlg::OnSpeedTest}, {IDC_FW_UPLOAD, &CFormatDlg::OnFwUpload},
      {IDC_UPLOAD_120M, &CFormatDlg::OnUploadTo120M}, {IDC_UPLOAD_125M, &CFormatDlg::OnUploadTo125M},
      {IDC_SET_PASSWORD, &CFormatDlg::OnSetPassword}, {IDC_SET_DEVICE, &CFormatDlg::OnSetDevice},
      {IDC_SET_TIME_ZONE, &CFormatDlg::OnSetTimeZone}, {IDC_CRASH_LEVEL_APPLY, &CFormatDlg::OnApplyCrashLevel},
      {IDC_WRITE_SETTING_FILE, &CFormatDlg::OnWriteSettingFile}, {IDC_RESET_SETTINGS, &CFormatDlg::OnResetSettings},
      {IDC_SELECT_BACKUP_FOLDER, &CFormatDlg::OnSelectBackupFolder}, {IDC_REPAIR, &CFormatDlg::OnRepair},
      {IDC_ABOUT, &CFormatDlg::OnAbout}, {IDC_SHOW_MAP_WINDOW, &CFormatDlg::OnShowMapWindow},
      {IDC_MAP_DEFAULT_VISIBLE, &CFormatDlg::OnDefaultVisible}, {IDC_SHOW_GPS_INFO, &CFormatDlg::OnShowGpsInfo},
      {IDC_MAP_APPLY, &CFormatDlg::OnMapSelect}, {IDC_LANGUAGE_APPLY, &CFormatDlg::ApplyLanguage},
      {IDC_CRASH_LEVEL_AUTO, &CFormatDlg::OnCrashLevelAuto},
  };
  // The cast to the common button base accepts push buttons and check boxes alike, and an id
  // without a button is skipped.
  for (const Command& c : commands)
    if (auto* button = qobject_cast<QAbstractButton*>(Item(c.id)))
      connect(button, &QAbstractButton::clicked, this, c.handler);
  // The four boxes share one handler, so the id is captured by value to tell it which box was
  // clicked.
  for (int id : {IDC_MARK_X, IDC_MARK_Y, IDC_MARK_Z, IDC_MARK_DRIVE_ASSIST})
    if (auto* box = qobject_cast<QAbstractButton*>(Item(id)))
      connect(box, &QAbstractButton::clicked, this, [this, id] { OnCrashMarkSelect(id); });
  // the second set of crash-mark boxes does nothing
  if (m_driveBox) connect(m_driveBox, &QComboBox::activated, this, &CFormatDlg::OnSelchangeDrive);
  if (auto* level = qobject_cast<QComboBox*>(Item(IDC_CRASH_LEVEL_BOX)))
    connect(level, &QComboBox::activated, this, &CFormatDlg::OnSelchangeCrashLevel);
  if (m_tab) connect(m_tab, &QTabWidget::currentChanged, this, &CFormatDlg::OnSelchangeTab);
  // In axis order, so that each slider is paired with the edit that shows its value.
  const int echoes[] = {IDC_LEVEL_X_VALUE, IDC_LEVEL_Y_VALUE, IDC_LEVEL_Z_VALUE};
  for (int axis = 0; axis < 3; ++axis)
    if (m_levels[axis]) {
      const int slider = IDC_LEVEL_X + axis, edit = echoes[axis];
      connect(m_levels[axis], &QSlider::valueChanged, this, [this, slider, edit] { OnCustomdrawLevel(slider, edit); });
    }
  // Enter belongs to the dialog, not to whichever button has the focus
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
  // the key filter keeps Enter and the typed limit; the maximum length holds the limit against a paste
  for (int id : kPasswordEdits)
    if (auto* edit = qobject_cast<QLineEdit*>(Item(id))) {
      edit->setMaxLength(kPasswordMaxChars);
      edit->installEventFilter(this);
    }
}

bool CFormatDlg::OnInitDialog() {
  // Makes the method usable without DoModal; the lookups below would find nothing before the
  // controls exist.
  if (!m_bCreated) CreateControls();
  // the template's font and places, at 96 dots per inch, for the whole initialisation
  CDlgFontHelper fontHelper;
  fontHelper.Apply(this, Template(), 96.0);
  if (m_progress) m_progress->hide();
  FillDriveCombo();
  if (m_progress) m_progress->SetBarColor(platform::RGB(0, 0, 255));

  // the saved password against the cards: the flag ends with the last usable drive's answer
  const std::string saved = m_state.m_strPassword;
  for (const viewer::STRUCT_SOURCE& drive : viewer::UsableDrives(viewer::EnumRemovableDrives())) {
    m_bPasswordAccepted = viewer::CheckCardPassword(Controller(), drive.root, saved);
    // When an empty password is accepted there is no old one to type, so its edit is disabled.
    // Leaving the loop keeps a later drive's answer from replacing this one.
    if (m_bPasswordAccepted && saved.empty()) {
      EnableItem(IDC_OLD_PASSWORD, false);
      break;
    }
  }

  // the device-setting boxes, which the standard layout hides
  const std::pair<int, std::vector<const char*>> boxes[] = {
      {IDC_TV_OUT_BOX, {"NTSC", "PAL"}}, {IDC_RESOLUTION_BOX, {"720P", "VGA"}}, {IDC_FRAME_RATE_BOX, {"30", "15"}},
      {IDC_MIC_BOX, {"On", "Off"}}};
  for (const auto& [id, items] : boxes)
    if (auto* box = qobject_cast<QComboBox*>(Item(id))) {
      for (const char* text : items) box->addItem(text);
      box->setCurrentIndex(0);
    }
  // A new slider stands at 0, so raising the minimum to 1 moves it and raises valueChanged. The
  // echo handler therefore already runs here, once per slider.
  for (QSlider* slider : m_levels)
    if (slider) slider->setRange(kLevelMin, kLevelMax);
  if (auto* zones = qobject_cast<QComboBox*>(Item(IDC_TIME_ZONE_BOX))) {
    for (const char* zone : kTimeZones) zones->addItem(zone);
    zones->setCurrentIndex(kTimeZoneDefault);
  }
  if (auto* map = qobject_cast<QComboBox*>(Item(IDC_MAP_BOX))) {
    map->addItem(Text(kGoogleMap));
    map->addItem(Text(kChinaMap));
    map->setCurrentIndex(m_state.m_settings.mapChoice);
  }
  if (auto* autoPlay = qobject_cast<QComboBox*>(Item(IDC_AUTO_PLAY_BOX))) {
    autoPlay->addItem(Text(viewer::text::kOpen));
    autoPlay->addItem(Text(kAutoPlayOff));
    autoPlay->setCurrentIndex(0);
  }

  // the UI languages offered; a language without an entry becomes English for the rest of the run
  m_LangList.clear();
  // Only shown entries are kept, in the order in which they enter the box. The box index is thus
  // also the index in m_LangList, which ApplyLanguage depends on.
  for (const viewer::LangEntry& entry : viewer::LangTable)
    if (entry.shown) m_LangList.push_back(entry);
  auto* languages = qobject_cast<QComboBox*>(Item(IDC_LANGUAGE_BOX));
  if (languages)
    for (const viewer::LangEntry& entry : m_LangList) languages->addItem(QString::fromUtf8(entry.name));
  // 0 stands for no language set so far; the user's system language is then tried against the list
  // below.
  if (viewer::theApp.GetUiLanguage() == 0) viewer::theApp.SetUiLanguage(platform::GetUserDefaultLangID());
  int chosen = -1;
  for (size_t i = 0; i < m_LangList.size(); ++i)
    if (m_LangList[i].id == viewer::theApp.GetUiLanguage()) chosen = int(i);
  // The second search is needed because the box must stand on the language now in force. If
  // English is not among the shown entries either, chosen stays -1 and the box has no selection,
  // which ApplyLanguage tolerates.
  if (chosen < 0) {
    viewer::theApp.SetUiLanguage(platform::kLangEnglish);
    for (size_t i = 0; i < m_LangList.size(); ++i)
      if (m_LangList[i].id == platform::kLangEnglish) chosen = int(i);
  }
  if (languages) languages->setCurrentIndex(chosen);

  // Follows the choice of language, since it looks up the texts again, and precedes FitCaptions,
  // which needs the final ones.
  UpdateLangText();
  LoadFolderPath();
  LoadMapOptions();
  for (int id : kHiddenAtStart) ShowItem(id, false);

  // 800 pixels wide, centred on the main window
  resize(kWindowWidth, kWindowHeight);
  {
    // QRect's right and bottom are the last pixels inside, hence the + 1. A main window at left
    // 100 with width 1000 has right 1099: (100 + 1099 + 1) / 2 = 600, less half of 800 puts the
    // dialog at 200.
    const QRect m = m_host.MainWindowFrame();
    // The fixed height leaves out the caption, so the title bar is added for centring the whole
    // window and not just its client area.
    const int height = kWindowHeight + style()->pixelMetric(QStyle::PM_TitleBarHeight);
    move((m.left() + m.right() + 1) / 2 - kWindowWidth / 2, (m.top() + m.bottom() + 1) / 2 - height / 2);
  }
  ShowItem(IDC_SPARE_LABEL1, false);

  InitCrashLevelList();
  {
    const QFont& font = m_host.TextFont();
    setFont(font);
    for (QWidget* w : std::initializer_list<QWidget*>{m_tab, m_crashList, m_settingList, m_driveBox})
      if (w) w->setFont(font);
    for (int id : kMainFontControls)
      if (QWidget* w = Item(id)) w->setFont(font);
    // setChecked does not raise clicked, so restoring the boxes does not run OnCrashMarkSelect and
    // sends nothing to the host.
    auto tick = [this](int id, bool on) {
      if (auto* box = qobject_cast<QAbstractButton*>(Item(id))) box->setChecked(on);
    };
    const auto& marks = m_state.m_CrashMarkEnable;
    // Reads the same swapped entries that OnCrashMarkSelect writes. A box is ticked if either of
    // its two marks is on; the next click then sets both alike.
    tick(IDC_MARK_X, marks[1] || marks[2]);
    tick(IDC_MARK_Y, marks[0] != 0);
    tick(IDC_MARK_Z, marks[3] || marks[4]);
    tick(IDC_MARK_DRIVE_ASSIST, m_state.m_ShowDriveAssist != 0);
  }
  for (int id : kSecondMarkSet) ShowItem(id, false);
  // Comes after all texts and fonts are set, because both decide how much room a caption takes.
  controls::FitCaptions(this);
  return true;
}

// The workers do not touch the controls for these events; they post messages, which reach this
// method through target_. An unknown id is ignored.
void CFormatDlg::WindowProc(const platform::Message& message) {
  switch (message.id) {
    case WM_TOOLBOX_PROGRESS:
      if (m_progress) m_progress->SetPos(int(message.lParam));
      break;
    case WM_TOOLBOX_FORMAT_DONE: OnFormatFinished(message.lParam); break;
    case WM_TOOLBOX_ENABLE: OnWorkerFinished(); break;
    case WM_TOOLBOX_SPEEDTEST_DONE: OnSpeedTestFinished(message.lParam); break;
    default: break;
  }
}

// ---- closing

void CFormatDlg::OnClose() {
  // The window cannot be closed this way while a worker runs. Otherwise the drive list is cut down
  // to one entry, the drive shown in the box, which FillDriveCombo looks for when the dialog is
  // opened again.
  if (WorkerRunning()) return;
  m_state.m_driveList.clear();
  m_state.m_driveList.push_back(DriveText().substr(0, kMaxDriveText));
  accept();
}

void CFormatDlg::closeEvent(QCloseEvent* event) {
  // The event is refused so that Qt does not close the window by itself; OnClose decides, and ends
  // the dialog through accept if no worker is running.
  event->ignore();
  OnClose();
}

void CFormatDlg::reject() {
  // Escape arrives here through QDialog's key handling. Unlike OnClose, this way out leaves the
  // viewer's drive list as it was.
  if (!WorkerRunning()) QDialog::reject();
}

void CFormatDlg::keyPressEvent(QKeyEvent* event) {
  // Enter ends the dialog with OK but does not store the drive, as OnClose does. While a worker
  // runs the key is swallowed. Escape goes on to the base class and from there to reject.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (!WorkerRunning()) accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool CFormatDlg::eventFilter(QObject* watched, QEvent* event) {
  // The filter is installed on the three password edits; for other objects the cast or the event
  // type sends the event on to the base class.
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Enter in a password edit is the password command, and the dialog stays
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (!WorkerRunning()) OnSetPassword();
      // Returning true stops the key here. Passed on, it could reach keyPressEvent, where Enter
      // closes the dialog. That holds while a worker runs too, when the password command itself is
      // skipped.
      return true;
    }
    // at most eight characters are typed; Backspace always works
    if (key->key() != Qt::Key_Backspace && !key->text().isEmpty() && key->text()[0].isPrint() &&
        edit->text().size() >= kPasswordMaxChars)
      return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ---- texts and the drive box

void CFormatDlg::FillDriveCombo() {
  if (!m_driveBox) return;
  m_driveBox->clear();
  // An index into the box, not into the scan, because drive A is left out. With drives A, C and E
  // and E as the stored drive, the box holds C and E and the index becomes 1. It stays -1 when the
  // stored drive is not found.
  int selected = -1;
  for (const platform::Drive& drive : platform::DriveTable::Scan()) {
    const std::string root = viewer::DriveRoot(drive.letter);
    if (root[0] == 'A') continue;
    m_driveBox->addItem(QString::fromStdString(root));
    // the main window's card, or the first drive while it has none
    if (m_state.m_driveList.empty()) selected = 0;
    else if (root == m_state.m_driveList.front()) selected = m_driveBox->count() - 1;
  }
  m_driveBox->setCurrentIndex(selected);
  // Called directly, since setCurrentIndex does not raise activated and OnSelchangeDrive would not
  // run.
  ShowDriveInfo(selected);
}

void CFormatDlg::ShowDriveInfo(int index) {
  auto* line = qobject_cast<QLineEdit*>(Item(IDC_DRIVE_INFO));
  // An index of -1, as FillDriveCombo passes when no drive matches, leaves the line's earlier text
  // in place.
  if (!m_driveBox || !line || index < 0 || index >= m_driveBox->count()) return;
  // Brings the line above any sibling that overlaps it, so that the drive text is not covered.
  line->raise();
  line->setText(m_driveBox->itemText(index));
}

void CFormatDlg::OnSelchangeDrive() {
  if (m_driveBox && m_driveBox->currentIndex() >= 0) ShowDriveInfo(m_driveBox->currentIndex());
}

// Puts all texts into the current UI language. It is called at start and from ApplyLanguage, so
// each step must be repeatable; the language itself has to be set before the call.
void CFormatDlg::UpdateLangText() {
  setWindowTitle(Text(viewer::text::kSetting));
  for (const ControlText& c : kControlTexts) SetItemText(c.id, c.textId);
  if (auto* map = qobject_cast<QComboBox*>(Item(IDC_MAP_BOX))) {
    // The entries still hold texts of the former language and are replaced. The index then comes
    // from the settings, so a pick in the box that has not reached them is dropped.
    map->clear();
    map->insertItem(0, Text(kGoogleMap));
    map->insertItem(1, Text(kChinaMap));
    map->setCurrentIndex(m_state.m_settings.mapChoice);
  }
  UpdatePageTexts();
  if (m_driveBox && m_driveBox->currentIndex() >= 0) ShowDriveInfo(m_driveBox->currentIndex());
  if (auto* version = qobject_cast<QLabel*>(Item(IDC_VERSION_TEXT))) version->setText(VersionText());
}

void CFormatDlg::UpdatePageTexts() {
  // The test against count allows for a tab control with fewer pages than there are texts.
  if (m_tab)
    for (int page = int(std::size(kPageTexts)) - 1; page >= 0; --page)
      if (page < m_tab->count()) m_tab->setTabText(page, Text(kPageTexts[page]));
  SetItemText(IDC_WRITE_SETTING_FILE, 129);
  SetItemText(IDC_RESET_SETTINGS, 216);
  if (m_crashList) m_crashList->UpdateLangText();
  if (m_settingList) m_settingList->UpdateLangText();
}

// ---- the crash-mark boxes, map options, language, pages

void CFormatDlg::OnCrashMarkSelect(int id) {
  const int on = IsChecked(id) ? 1 : 0;
  // Read before the refresh below and given back to SetFramePos at the end, so the display returns
  // to the same frame even if the refresh moves it.
  const int frame = m_state.m_nCurFrame;
  auto& marks = m_state.m_CrashMarkEnable;
  // "X axis" switches the Y marks and "Y axis" the X marks, as the graph draws its axes
  switch (id) {
    case IDC_MARK_X: marks[1] = marks[2] = on; break;
    case IDC_MARK_Y: marks[0] = on; break;
    case IDC_MARK_Z: marks[3] = marks[4] = on; break;
    case IDC_MARK_DRIVE_ASSIST: m_state.m_ShowDriveAssist = on; break;
    default: break;
  }
  // the graph's curves follow the boxes as their marks do
  if (CGSensor* graph = m_host.GSensorWindow()) {
    // The shared curve flags are changed only while the graph window exists. They follow the same
    // swap as the marks: the X box sets showY and the Y box showX.
    GSensorShared& shown = SharedGSensorState();
    if (id == IDC_MARK_X) shown.showY = on != 0;
    else if (id == IDC_MARK_Y) shown.showX = on != 0;
    else if (id == IDC_MARK_Z) shown.showZ = on != 0;
    graph->update();
  }
  // the marks are sent again and the marker and values put back on the frame shown
  m_host.RefreshMapAndGSensor(false, true, false, false);
  m_host.SetFramePos(frame);
}

bool CFormatDlg::SaveMapVisible() {
  const std::string ini = viewer::GetIniPath();
  platform::WritePrivateProfileString(viewer::kSectionGoogleMap, viewer::kKeyEnable,
  IsChecked(IDC_MAP_DEFAULT_VISIBLE) ? "1" : "0", ini);
  // Done after the write, because writing may have created the file.
  viewer::MakeSettingsFileHidden(ini);
  return true;
}

void CFormatDlg::SaveShowInfo() {
  const std::string ini = viewer::GetIniPath();
  const bool on = IsChecked(IDC_SHOW_GPS_INFO);
  platform::WritePrivateProfileString(viewer::kSectionGoogleMap, viewer::kKeyShowInfo, on ? "1" : "0", ini);
  viewer::MakeSettingsFileHidden(ini);
  // Besides being saved for the next start, the choice is passed to the host so that it takes
  // effect at once.
  m_host.SetShowInfo(on ? viewer::kShowInfoOn : 0);
}

void CFormatDlg::OnDefaultVisible() { SaveMapVisible(); }

void CFormatDlg::OnShowGpsInfo() { SaveShowInfo(); }

void CFormatDlg::OnShowMapWindow() {
  // The visible option is saved first, then the map is opened and this dialog ends with OK. The
  // base class accept is called directly, so the drive list is not updated as in OnClose.
  SaveMapVisible();
  m_host.ShowGoogleMap(viewer::kShowInfoOn);
  QDialog::accept();
}

void CFormatDlg::OnMapSelect() {
  auto* map = qobject_cast<QComboBox*>(Item(IDC_MAP_BOX));
  if (map && map->currentIndex() >= 0) m_host.SetMapSelect(map->currentIndex());
}

void CFormatDlg::LoadFolderPath() {
  // The current directory is the default when the settings have no folder. At most 260 characters
  // of the result are shown.
  const std::string path = platform::GetPrivateProfileString(viewer::kSectionFolderPath, viewer::kKeyPath,
                                                             viewer::GetCurrentDir(), viewer::GetIniPath());
  ShowBackupFolder(path.substr(0, 260));
}

void CFormatDlg::LoadMapOptions() {
  const std::string ini = viewer::GetIniPath();
  auto tick = [this](int id, bool on) {
    if (auto* box = qobject_cast<QAbstractButton*>(Item(id))) box->setChecked(on);
  };
  // The defaults differ when a key is absent: the map counts as visible, the GPS information as
  // off. Only the exact text "1" ticks a box; other values leave it clear.
  tick(IDC_MAP_DEFAULT_VISIBLE, platform::GetPrivateProfileString(viewer::kSectionGoogleMap, viewer::kKeyEnable, "1",
  ini) == "1");
  tick(IDC_SHOW_GPS_INFO, platform::GetPrivateProfileString(viewer::kSectionGoogleMap, viewer::kKeyShowInfo, "0",
  ini) == "1");
}

// The order matters: the language is set first, then this window and the host take up their new
// texts, and only then are captions fitted, as their lengths may have changed.
void CFormatDlg::ApplyLanguage() {
  auto* languages = qobject_cast<QComboBox*>(Item(IDC_LANGUAGE_BOX));
  const int chosen = languages ? languages->currentIndex() : -1;
  // Without a valid selection the language stays as it is, but the texts are still renewed.
  if (chosen >= 0 && chosen < int(m_LangList.size())) viewer::theApp.SetUiLanguage(m_LangList[size_t(chosen)].id);
  UpdateLangText();
  m_host.RefreshLanguage();
  controls::FitCaptions(this);
  RefreshControls();
}

// Hiding and showing again makes each control repaint on top of its siblings. All of them belong
// to kOthersPage, where the language button is too. Called while another page is selected, this
// would bring up controls that do not belong there.
void CFormatDlg::RefreshControls() {
  for (int id : kRefreshedControls)
    if (QWidget* w = Item(id)) {
      w->raise();
      w->hide();
      w->show();
    }
}

void CFormatDlg::OnAbout() { m_host.PostAboutBox(); }

void CFormatDlg::OnRepair() { m_host.StartRepair(); }

void CFormatDlg::OnSelectBackupFolder() {
  // A window that is not on screen is not used as the parent of the folder dialog. Without a
  // result the edit keeps the folder shown so far.
  if (std::optional<std::string> folder = viewer::SelectBackupFolder(isVisible() ? this : nullptr, m_state.m_settings))
    ShowBackupFolder(*folder);
}

void CFormatDlg::ShowBackupFolder(const std::string& folder) {
  if (auto* edit = qobject_cast<QLineEdit*>(Item(IDC_BACKUP_FOLDER))) edit->setText(QString::fromStdString(folder));
}

void CFormatDlg::OnCrashLevelAuto() {
  // The automatic level and a typed one exclude each other, so the box locks the value, its unit
  // and the edits in the crash list together.
  const bool automatic = IsChecked(IDC_CRASH_LEVEL_AUTO);
  EnableItem(IDC_CRASH_LEVEL_VALUE, !automatic);
  EnableItem(IDC_CRASH_LEVEL_UNIT, !automatic);
  if (m_crashList) m_crashList->EnableEdits(!automatic);
}

void CFormatDlg::OnSelchangeCrashLevel() {
  auto* level = qobject_cast<QComboBox*>(Item(IDC_CRASH_LEVEL_BOX));
  const int item = level ? level->currentIndex() : -1;
  // The entries at index 5 and 6 take no level, so the value, the unit and the automatic box are
  // disabled for them. Any other index, -1 included, enables all three.
  const bool enable = item != 5 && item != 6;
  for (int id : {IDC_CRASH_LEVEL_VALUE, IDC_CRASH_LEVEL_UNIT, IDC_CRASH_LEVEL_AUTO}) EnableItem(id, enable);
}

void CFormatDlg::OnSelchangeTab() {
  if (m_tab) SwitchTab(m_tab->currentIndex());
}

// Page 0 holds the device settings, page 1 the crash marks and page 2 the remaining commands. The
// settings are packed into m_settingImage on the way to page 1 or 2 and unpacked on return to page
// 0, so edits survive the change of page.
void CFormatDlg::SwitchTab(int page) {
  if (page == 0) {
    if (!m_settingImage.empty()) {
      // Parsing writes to the global g_SettingTable, and LoadValues then fills the list from that
      // table, so the two calls cannot be swapped.
      ParseDeviceSettingImage(m_settingImage.data(), m_settingImage.size());
      if (m_settingList) m_settingList->LoadValues(g_SettingTable, UiTextCallback());
    }
  } else if (page == 1 || page == 2) {
    // Emptied first, so that a failed build leaves no older image behind. Page 0 then finds it
    // empty and keeps the list's values as they are.
    m_settingImage.clear();
    if (m_settingList)
      if (auto image = BuildDeviceSettingImage(*m_settingList)) m_settingImage = std::move(*image);
  }
  ShowOthersPage(page == 2);
  for (int id : {IDC_CRASH_LEVEL_AUTO, IDC_SHOW_DRIVE_ASSIST_POINT, IDC_CRASH_LEVEL_APPLY}) ShowItem(id, page == 1);
  if (m_crashList) m_crashList->setVisible(page == 1);
  if (m_settingList) {
    m_settingList->setVisible(page == 0);
    // Runs after the visibility is set, on each page change, so the controls placed over the rows
    // follow the list.
    m_settingList->MoveRowControls();
  }
  for (int id : {IDC_WRITE_SETTING_FILE, IDC_RESET_SETTINGS}) ShowItem(id, page == 0);
}

void CFormatDlg::ShowOthersPage(bool show) {
  for (int id : kOthersPage) ShowItem(id, show);
}

// ---- small helpers

PZCtrl* CFormatDlg::Controller() const { return m_host.FirstController(); }

// Null for an id without a control. The helpers below test for it, so callers may name ids that
// the template does not have.
QWidget* CFormatDlg::Item(int id) const { return GetDlgItem(this, id); }

void CFormatDlg::ShowItem(int id, bool show) {
  if (QWidget* w = Item(id)) w->setVisible(show);
}

void CFormatDlg::EnableItem(int id, bool enable) {
  if (QWidget* w = Item(id)) w->setEnabled(enable);
}

bool CFormatDlg::IsChecked(int id) const {
  auto* box = qobject_cast<QAbstractButton*>(Item(id));
  // A missing control counts as not ticked.
  return box && box->isChecked();
}

// Each kind of widget keeps its caption differently. A group box is not a button in Qt, although
// the dialog template declares it as one, so it needs its own branch. For a missing control all
// three casts give null and nothing happens.
void CFormatDlg::SetItemText(int id, uint32_t textId) {
  QWidget* w = Item(id);
  if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(Text(textId));
  else if (auto* group = qobject_cast<QGroupBox*>(w)) group->setTitle(Text(textId));
  else if (auto* label = qobject_cast<QLabel*>(w)) label->setText(Text(textId));
}

// Empty both when there is no drive box and when nothing is selected in it.
std::string CFormatDlg::DriveText() const { return m_driveBox ? m_driveBox->currentText().toStdString() : std::string(); }

int CFormatDlg::Box(uint32_t textId, unsigned type) { return BoxText(GetLangString(textId), type); }

int CFormatDlg::BoxText(const std::string& text, unsigned type) {
  return viewer::WindowMessageBox(this, text, nullptr, type);
}

}  // namespace toolbox
