// The main window's side of the two side windows: the map window (made once at initialisation, kept
// until the window goes) and the acceleration graph (made when the graph is switched on, destroyed
// when it is switched off). Shows, hides and docks them, hands them what the player reports (fixes,
// G-sensor description and samples, frame count, position), answers their messages, and starts the
// update check on the map window's connectivity checker.
#include <QLabel>
#include <QPainter>

#include "controls/skin/CVxSkinButton.h"
#include "controls/skin/SkinResources.h"
#include "controls/slider/CBitmapSlider.h"
#include "controls/static/CColorCStatic.h"
#include "engine/ctrl/EngineMessages.h"
#include "engine/pz/PZ.h"
#include "platform/Trace.h"
#include "storage/cardwriter/UiServices.h"
#include "toolbox/gsensor/CGSensor.h"
#include "toolbox/map/MapPage.h"
#include "toolbox/net/NetSettings.h"
#include "toolbox/net/UpdateCheck.h"
#include "toolbox/update/UpdateOffer.h"
#include "viewer/lang/TextIds.h"
#include "viewer/main/CDADADADlg.h"
#include "viewer/settings/SettingsFile.h"

namespace viewer {
namespace {

// Tooltips of the map and graph buttons: what the next click does.
constexpr int kGraphCursorOffset = 9;  // the graph's cursor sits this far right of the slider's thumb
constexpr unsigned kOfflineMapBitmap = 275;
// Refresh arguments (starts at the beginning, free position, draw tracks, reload GPS) by caller.
struct RefreshArgs {
  bool startsAtBeginning, freePosition, drawTracks, reloadGps;
};
constexpr RefreshArgs kRefreshNewSamples{true, false, true, true};
constexpr RefreshArgs kRefreshMapCommand{false, false, true, true};
constexpr RefreshArgs kRefreshGraphAgain{true, false, false, true};

void SetTip(controls::CVxSkinButton* button, uint32_t textId) {
  if (button) button->setToolTip(QString::fromStdString(GetLangString(textId)));
}

}  // namespace

// ---- life

void CDADADADlg::CreateMapWindow() {
  if (m_pGoogleMap) return;
  // the window is always made with the first map choice: the settings' choice is read after it
  toolbox::CGoogleMapDlg::Options options = m_mapOptions ? m_mapOptions() : toolbox::CGoogleMapDlg::Options{};
  if (options.settingsPath.empty()) options.settingsPath = GetIniPath();
  m_strMapSettingsPath = options.settingsPath;
  m_pGoogleMap = new toolbox::CGoogleMapDlg(this, this, m_nShowInfo, m_state.m_settings.mapChoice, std::move(options));
  // its template is a tool window with a sizing frame: it floats until the layout docks it
  SetSizingFrame(m_pGoogleMap, true);
  m_pMapWidget = m_pGoogleMap;
  m_pGoogleMap->OnInitDialog();
}

void CDADADADlg::DeleteSideWindows() {
  // the update question is withdrawn and its thread joined before the checker it was started on goes
  m_updateCheck.reset();
  if (m_pGoogleMap) {
    m_pMapWidget = nullptr;
    delete m_pGoogleMap;  // joins the connectivity checker's thread
    m_pGoogleMap = nullptr;
  }
  if (m_pGSensor) {
    m_pGSensorWidget = nullptr;
    delete m_pGSensor;
    m_pGSensor = nullptr;
  }
}

void CDADADADlg::StartUpdateCheck() {
  if (!m_pGoogleMap) return;
  m_updateCheck = std::make_unique<toolbox::CUpdateCheck>();
  // the update server is a setting of the same file as the map service's addresses
  toolbox::StartUpdateCheck(m_pGoogleMap->Checker(), *m_updateCheck, toolbox::LoadNetSettings(m_strMapSettingsPath),
                            toolbox::UpdateOfferOnUiThread());
}

// ---- the map

void CDADADADlg::ShowGoogleMap(int mode) {
  toolbox::CGoogleMapDlg* map = m_pGoogleMap;
  if (!map) return;
  // the indicator goes off when there is no recording to show; otherwise only its lit mark is cleared
  auto indicatorOff = [this] {
    if (RowCount() < 2) SetGPSIndicator(false);
    else m_nGpsIndicator = 0;
  };
  if (mode == kShowInfoOn) {
    if (m_nShowInfo == 0) {
      m_nInfoState = m_nShowInfo = kShowInfoOn;
      SetGPSIndicator(false);
      if (m_nViewMode != 0) {
        map->SetMapPanelOn();
        m_bMapPanelOn = true;
      }
      map->SetShownMark(true);
      map->SetOffline(map->HasGpsData() ? !map->JS2C_ConnectTest() : true);
      if (!map->Offline()) {
        map->UpdateMapWindow();
        map->show();
      }
      m_layout.map.SetEnabled(1);
      m_layout.Relayout(true);
      SetTip(Button(IDC_MAP_BUTTON), text::kMapOff);
    } else {
      // switched off: the window itself stays as it is
      m_nInfoState = m_nShowInfo = 0;
      indicatorOff();
    }
    return;
  }
  m_nShowInfo = 0;
  map->hide();
  m_nInfoState = 0;
  indicatorOff();
  map->SetShownMark(false);
  m_layout.map.SetEnabled(0);
  map->UpdateMapWindow();
  map->SetOffline(true);
  m_layout.Relayout(true);
  SetTip(Button(IDC_MAP_BUTTON), text::kMapOn);
}

void CDADADADlg::OnGoogleMap() {
  if (m_pGoogleMap) ShowGoogleMap(m_pGoogleMap->MapPanelOn() ? 0 : kShowInfoOn);
  RefreshMapAndGSensor(kRefreshMapCommand.startsAtBeginning, kRefreshMapCommand.freePosition,
                       kRefreshMapCommand.drawTracks, kRefreshMapCommand.reloadGps);
}

void CDADADADlg::SetMapSelect(int choice) {
  if (choice == m_state.m_settings.mapChoice) return;
  m_state.m_settings.mapChoice = choice;
  if (!m_pGoogleMap) return;
  // the window keeps the page it was made with; the map is switched and refreshed twice
  for (int i = 0; i < 2; ++i) {
    ShowGoogleMap(m_pGoogleMap->MapPanelOn() ? 0 : kShowInfoOn);
    RefreshMapAndGSensor(kRefreshMapCommand.startsAtBeginning, kRefreshMapCommand.freePosition,
                         kRefreshMapCommand.drawTracks, kRefreshMapCommand.reloadGps);
  }
}

void CDADADADlg::SetShowInfo(int showInfo) {
  // the tool box's switch: neither shows nor hides the map window
  m_nShowInfo = m_nInfoState = showInfo == kShowInfoOn ? kShowInfoOn : 0;
}

void CDADADADlg::ReshowMapTrack() {
  // a job or a modal dialog may have drawn over the web view: it is shown once more
  if (!m_pGoogleMap || !m_pGoogleMap->isVisible() || !m_pGoogleMap->HasGpsData()) return;
  m_pGoogleMap->hide();
  m_pGoogleMap->show();
}

void CDADADADlg::ShowMapPlaceholder(bool show) {
  m_bShowPlaceholder = show;
  const CRect& place = m_layout.map.rect;
  update(place.left, place.top, place.Width(), place.Height());
}

void CDADADADlg::PaintMapPlaceholder(QPainter& painter) {
  if (!m_pGoogleMap || !m_bShowPlaceholder || m_nViewMode == 0 || m_offlineMap.isNull()) return;
  const CRect& place = m_layout.map.rect;
  if (place.Width() <= 0 || place.Height() <= 0) return;
  painter.drawImage(QRect(place.left, place.top, place.Width(), place.Height()), m_offlineMap);
}

void CDADADADlg::LoadOfflineMapPicture() { m_offlineMap = controls::LoadBitmapResource(kOfflineMapBitmap); }

void CDADADADlg::ShowSideWindowsForViewMode() {
  if (m_nViewMode == 0) return;
  // the graph comes back when it was switched on before view mode 0 hid it
  if (!m_pGSensor && m_bGSensorEnabled) ShowGSensor(kShowInfoOn);
  if (m_pGSensor) {
    m_pGSensor->SetDocked(m_nViewMode);
    m_pGSensor->update();
  }
  toolbox::CGoogleMapDlg* map = m_pGoogleMap;
  if (!map || m_nPrevViewMode != 0 || m_nShowInfo == 0) return;
  // the map was on in view mode 0, which only hid its window: it is shown again as switched on
  map->SetMapPanelOn();
  m_bMapPanelOn = true;
  map->SetShownMark(true);
  map->SetOffline(!map->HasGpsData() || !map->JS2C_ConnectTest());
  map->UpdateMapWindow();
  m_layout.map.SetEnabled(1);
  m_layout.Relayout(true);
  map->update();
}

void CDADADADlg::ResetSideWindowsForOpening() {
  // the graph waits for the new recording's description and samples before the view may change
  if (m_pGSensor) {
    m_pGSensor->ResetDataReady();
    m_bGraphDataReady = false;
  }
  if (m_pGoogleMap) m_pGoogleMap->SetStatusReady();
}

// ---- the graph

void CDADADADlg::ShowGSensor(int mode) {
  if (mode == kShowInfoOn) {
    if (m_pGSensor) return;
    m_pGSensor = new toolbox::CGSensor(this, this);
    // the template's caption is removed: the graph is a strip of the main window
    m_pGSensor->setWindowFlag(Qt::FramelessWindowHint, true);
    m_pGSensor->OnInitDialog();
    m_pGSensor->SetBackColor(m_p_ui_set->accelBackground);
    m_pGSensorWidget = m_pGSensor;
    m_layout.gsensor.SetDockMark(0);
    m_layout.gsensor.SetEnabled(1);
    m_layout.Relayout(true);
    m_pGSensor->show();
    if (m_nViewMode != 0) m_bGSensorEnabled = true;
    SetTip(Button(IDC_GRAPH_BUTTON), text::kGraphOff);
    if (!m_gsensorSamples.empty()) {
      m_pGSensor->SetInfo(m_gsensorInfo);
      m_pGSensor->LoadSamples(m_gsensorSamples.data(), m_gsensorSamples.size());
      m_pGSensor->UpdateGraph();
      RefreshMapAndGSensor(kRefreshGraphAgain.startsAtBeginning, kRefreshGraphAgain.freePosition,
                           kRefreshGraphAgain.drawTracks, kRefreshGraphAgain.reloadGps);
    }
    m_bGraphDataReady = m_pGSensor->IsDataReady();
    return;
  }
  if (!m_pGSensor) return;
  if (m_nViewMode != 0) m_bGSensorEnabled = false;
  m_pGSensor->hide();
  m_pGSensorWidget = nullptr;
  delete m_pGSensor;
  m_pGSensor = nullptr;
  m_bGraphDataReady = true;
  m_layout.gsensor.SetEnabled(0);
  m_layout.Relayout(true);
  SetTip(Button(IDC_GRAPH_BUTTON), text::kGraphOn);
}

void CDADADADlg::OnGSensor() {
  if (!m_pGSensor) {
    ShowGSensor(kShowInfoOn);
    m_layout.PlaceVolumeBar();
    if (m_pGSensor) m_pGSensor->SetDocked(m_nViewMode);
  } else {
    ShowGSensor(0);
    m_layout.PlaceVolumeBar();
    if (m_pGoogleMap && m_pGoogleMap->PageReady()) m_pGoogleMap->CallScript("ClearCrashPos");
  }
  UpdateFileFocus(false);
  if (PZ_IsOpen(m_pPlayer)) PZ_RepaintVideo(nullptr);
}

void CDADADADlg::OnGSensorInfo(const GSENSOR_INFO& info) {
  if (m_pGSensor) {
    m_pGSensor->ResetInfo(info);
    m_bGraphDataReady = m_pGSensor->IsDataReady();
  }
  m_gsensorInfo = info;
}

void CDADADADlg::OnGSensorData(const std::vector<GSENSOR_VALENTRY>& samples) {
  // the message holds its own copy; the window keeps as many samples as the description announces
  const size_t described = m_gsensorInfo.byteSize / GSENSOR_VALENTRY::kSize;
  m_gsensorSamples.assign(samples.begin(), samples.begin() + std::min(described, samples.size()));
  if (m_pGSensor) {
    m_pGSensor->LoadSamples(m_gsensorSamples.data(), m_gsensorSamples.size());
    m_pGSensor->UpdateGraph();
    m_bGraphDataReady = m_pGSensor->IsDataReady();
  }
  if (m_pGoogleMap && m_pGoogleMap->HasGpsData()) m_pGoogleMap->FreeGpsList();
  RefreshMapAndGSensor(kRefreshNewSamples.startsAtBeginning, kRefreshNewSamples.freePosition,
                       kRefreshNewSamples.drawTracks, kRefreshNewSamples.reloadGps);
}

void CDADADADlg::LoadUserData() {
  if (!m_userData.Load(m_pPlayer, m_state.m_nCurFileRow - 1)) return;
  if (!m_pGSensor) return;
  const toolbox::UserDataEntry first = UserDataEntryAt(0);
  if (!first.bytes) return;
  toolbox::ReadThresholds(first, toolbox::SharedGSensorState());
  m_strUserText = toolbox::UserDataText(first);
  if (m_textField) m_textField->setText(QString::fromStdString(m_strUserText));
}

toolbox::UserDataEntry CDADADADlg::UserDataEntryAt(int index) const {
  const uint8_t* bytes = m_userData.GetEntry(index);
  if (!bytes) return {};
  return {bytes, m_userData.GetEntrySize(index)};
}

void CDADADADlg::SetAccelTexts(const std::string& x, const std::string& y, const std::string& z) {
  m_info->xValueText = QString::fromStdString(x);
  m_info->yValueText = QString::fromStdString(y);
  m_info->zValueText = QString::fromStdString(z);
  // The graph resets the texts from inside its own paint event: a synchronous repaint of another
  // widget there ends that paint's clipping in the window's backing store, and the graph's strip
  // then overwrote the table header and the button row below it. The next paint pass draws them.
  m_info->update();
}

int CDADADADlg::PositionSliderPos() const { return m_position ? m_position->GetPos() : 0; }

int CDADADADlg::GraphCursorX() const {
  return m_position ? m_position->PosToPixel(m_position->GetPos()) + kGraphCursorOffset : 0;
}

toolbox::CrashMarkFlags CDADADADlg::MarkFlags() const {
  // the tool box's switches of the mark kinds, in their order
  toolbox::CrashMarkFlags flags;
  flags.x = m_state.m_CrashMarkEnable[0] != 0;
  flags.yAcceleration = m_state.m_CrashMarkEnable[1] != 0;
  flags.yBraking = m_state.m_CrashMarkEnable[2] != 0;
  flags.zFirst = m_state.m_CrashMarkEnable[3] != 0;
  flags.zSecond = m_state.m_CrashMarkEnable[4] != 0;
  flags.manualLock = m_state.m_CrashMarkEnable[5] != 0;
  flags.emergencyStop = m_state.m_CrashMarkEnable[6] != 0;
  flags.driveAssist = m_state.m_ShowDriveAssist != 0;
  return flags;
}

void CDADADADlg::MoveGraphCursor(int sliderPixelX, int frame) {
  if (m_pGSensor) m_pGSensor->SetPlayPos(double(sliderPixelX + kGraphCursorOffset), frame);
}

// ---- both

std::vector<toolbox::MapRow> CDADADADlg::TableRows() const {
  std::vector<toolbox::MapRow> rows;
  rows.reserve(m_state.m_table.size());
  for (const GridFileInfo& row : m_state.m_table) rows.push_back({row.nGroup, row.dwFrames});
  return rows;
}

bool CDADADADlg::MoveToCrashPoint(int group, int recording, int frame) {
  return MoveToFilePos(group, recording, frame) == 1;
}

void CDADADADlg::OnGpsLoaded(bool hasFixes) {
  SetHasGpsData(hasFixes);
  if (controls::CVxSkinButton* kml = Button(IDC_KML)) kml->setEnabled(hasFixes);
}

void CDADADADlg::SetHasGpsData(bool has) {
  if (!m_bHasGpsData) m_bHasGpsData = has;
}

void CDADADADlg::RefreshMapAndGSensor(bool startsAtBeginning, bool freePosition, bool drawTracks, bool reloadGps) {
  toolbox::CGoogleMapDlg* map = m_pGoogleMap;
  const bool hasRecording = m_state.m_nCurFileRow >= 1 && m_state.m_nCurFileRow <= int(m_state.m_table.size());
  bool ok = false;
  if (map && map->PageReady()) {
    map->CallScript("ClearCrashPos");
    m_state.m_nCurGroup = CurrentGroup();
    if (hasRecording) {
      ok = reloadGps ? map->LoadGpsData(m_state.m_nCurFileRow, true) : true;
      if (map->HasGpsData() && ok && map->ShownMark()) {
        m_gpsFix = map->FirstFix();
        ShowGPSFix(m_gpsFix);
      }
    }
  }
  if (m_pGSensor && (!map || map->PageReady()) && hasRecording) m_pGSensor->ShowCrashPoints(m_state.m_nCurFileRow, ok);
  if (drawTracks && map && map->PageReady()) map->DrawTrack(startsAtBeginning, freePosition);
}

void CDADADADlg::SetFramePos(int frame) {
  m_state.m_nCurFrame = frame;
  if (m_pGSensor) {
    const int range = m_position->GetRangeMax() - m_position->GetRangeMin();
    if (std::optional<toolbox::GSENSOR_GRAPHENTRY> sample = m_pGSensor->GetSampleAt(frame, range))
      m_pGSensor->SetAccelTexts(sample->x, sample->y, sample->z);
  }
  _GpsValEntry value;
  if (m_pGoogleMap && m_pGoogleMap->GetGpsValue(frame, &value)) {
    m_pGoogleMap->SetGpsPosition(frame, value, m_nShowInfo);
    if (value.valid == 1) m_pGoogleMap->ExecScript("CreateMaker(false)");
  }
  UpdateFramePos(frame);
}

int CDADADADlg::OnDockWindow(int dialogId) {
  if (m_nViewMode == 0) return 0;
  QWidget* window = nullptr;
  CObjLayoutBase* item = nullptr;
  if (dialogId == toolbox::IDD_GOOGLEMAP) {
    window = m_pGoogleMap;
    item = &m_layout.map;
  } else if (dialogId == toolbox::IDD_GSENSOR) {
    window = m_pGSensor;
    item = &m_layout.gsensor;
  }
  if (!window || !item) return 0;
  bool floating = false;
  if (!item->IsFloating(window, &floating)) return 0;
  // a floating window is docked into the layout's place; a docked one stays where it stands
  item->Dock(window, floating ? 0 : 1);
  if (window == m_pGoogleMap) m_pGoogleMap->KeepFloatingSize();
  m_layout.Relayout(false);
  window->show();
  return 0;
}

// ---- the player's messages and the commands

void CDADADADlg::OnGpsClear() {
  if (m_pGoogleMap) m_pGoogleMap->SetStatusReady();
}

bool CDADADADlg::OnSideWindowMessage(const platform::Message& message) {
  switch (message.id) {
    case WM_GPS_FIX:
      if (const _GpsValEntry* fix = message.Payload<_GpsValEntry>()) OnGPSData(*fix);
      return true;
    case WM_GPS_CLEAR: OnGpsClear(); return true;
    case WM_GSENSOR_DATA:
      if (const auto* samples = message.Payload<std::vector<GSENSOR_VALENTRY>>()) OnGSensorData(*samples);
      return true;
    case WM_GSENSOR_INFO:
      if (const GSENSOR_INFO* info = message.Payload<GSENSOR_INFO>()) OnGSensorInfo(*info);
      return true;
    case WM_GSENSOR_CLOSED: OnGSensor(); return true;
    case WM_MAP_CLOSED:
      if (m_pGoogleMap) {
        ShowGoogleMap(0);
        m_layout.Relayout(true);
      }
      message.Reply(0);
      return true;
    case WM_TOGGLE_SIDE_WINDOW: message.Reply(OnDockWindow(int(message.wParam))); return true;
    default: return false;
  }
}

bool CDADADADlg::OnSideWindowCommand(int id) {
  switch (id) {
    case controls::ID_MENU_MAP:
    case IDC_MAP_BUTTON: OnGoogleMap(); return true;
    case controls::ID_MENU_GSENSOR:
    case IDC_GRAPH_BUTTON: OnGSensor(); return true;
    default: return false;
  }
}

}  // namespace viewer
