// The GPS parts of the main window: the GPS indicator pictures, the longitude, latitude and speed
// labels with their colours, the speed in the information view, the heading indicator, the text
// field with the recording's user text, and what a fix from the player does to them and to the map.
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <cstdio>
#include <cstdlib>

#include "controls/skin/SkinResources.h"
#include "controls/static/CInfoView.h"
#include "storage/cardwriter/UiServices.h"
#include "toolbox/gsensor/CGSensor.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {
namespace {

constexpr platform::COLORREF kGpsGrey = 0x404040;
constexpr platform::COLORREF kGpsLit = 0x0080FF;
constexpr unsigned kGpsOffBitmap = 200;
constexpr unsigned kGpsOnBitmap = 201;
constexpr int kGpsPanelOffset = 30;  // the panel's pictures stand this far right of the record's place
constexpr uint32_t kLabelTextIds[3] = {337, 338, 339};
constexpr int kLabelWidths[3] = {70, 70, 50};
// The labels are placed out of sight: nothing in this program shows them.
constexpr int kLabelX = 2048, kLabelY = 20, kLabelHeight = 16;
constexpr unsigned kHeadingNone = 247;
constexpr unsigned kHeadingFirst = 248;  // north, then clockwise in eighths
constexpr double kHeadingSector = 22.5;
constexpr int kTextFieldWidth = 50;
constexpr int kTextFieldRaise = 3;
constexpr int kGpsTimeoutMs = 3000;
constexpr double kMilesPerKilometre = 0.6214;
constexpr double kSpeedShownBelow = 1000.0;
enum GpsLabel : size_t { kLongitude = 0, kLatitude = 1, kSpeed = 2 };

QLabel* Picture(QWidget* parent, const QImage& image, const UiPlace& place) {
  auto* label = new QLabel(parent);
  label->setAlignment(Qt::AlignCenter);
  label->setPixmap(QPixmap::fromImage(image));
  CObjLayoutBase::MoveWnd(label, place.x, place.y, place.width, place.height);
  return label;
}

// "%03d" of a text read as a decimal integer (what the information view shows of a speed text).
QString ThreeDigits(const std::string& text) {
  char out[16];
  std::snprintf(out, sizeof out, "%03d", int(std::strtol(text.c_str(), nullptr, 10)));
  return QString::fromLatin1(out);
}

std::string Formatted(const char* format, double value) {
  char out[64];
  std::snprintf(out, sizeof out, format, value);
  return out;
}

}  // namespace

void CDADADADlg::CreateGpsPanel() {
  const double dpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchY() : 96;
  m_fontGps = QFont("Arial");
  m_fontGps.setPointSizeF(8.0 * 96.0 / dpi);
  m_fontGps.setWeight(QFont::Normal);
  UiPlace place = m_p_ui_set->gpsIndicator;
  place.x += kGpsPanelOffset;
  m_gpsOff = Picture(this, controls::LoadBitmapResource(kGpsOffBitmap), place);
  m_gpsOn = Picture(this, controls::LoadBitmapResource(kGpsOnBitmap), place);
  m_gpsOn->hide();
  m_info->gpsIcon = controls::LoadBitmapResource(kGpsOffBitmap);
  for (size_t i = 0; i < m_gpsLabels.size(); ++i) {
    CheckLabel& label = m_gpsLabels[i];
    label.SetParent(this);
    label.SetColor(kGpsGrey);
    label.SetRect(kLabelX, kLabelY, kLabelWidths[i], kLabelHeight);
    label.SetText(GetLangString(kLabelTextIds[i]));
  }
  // the speed-unit buttons follow the panel
  const int unitX = m_p_ui_set->gpsIndicator.x + m_p_ui_set->gpsIndicator.width - 20 + 300;
  m_p_ui_set->runTime[size_t(RunTimeIndex(IDC_SPEED_MILES))].x = unitX;
  m_p_ui_set->runTime[size_t(RunTimeIndex(IDC_SPEED_KMH))].x = unitX;
  m_nSpeedUnit = 0;
  m_nShowInfo = 0;
  m_nGpsIndicator = 0;
  _GpsValEntry empty;
  ClearGpsValEntry(&empty);
  ShowGPSText(empty);
}

void CDADADADlg::CreateHeadingIndicator() {
  UiPlace place = m_p_ui_set->heading;
  place.y -= 1;
  m_heading = Picture(this, controls::LoadBitmapResource(kHeadingNone), place);
  m_headingBitmap = kHeadingNone;
  m_heading->hide();
}

void CDADADADlg::CreateTextField() {
  const UiPlace& heading = m_p_ui_set->heading;
  m_textField = new QLabel(this);
  m_textField->setGeometry(heading.x + heading.width, heading.y - 1 - kTextFieldRaise, kTextFieldWidth,
                           heading.height + kTextFieldRaise);
  m_textField->setFont(m_fontText);
  m_textField->setStyleSheet("color: white; background: black;");
  m_textField->hide();
}

void CDADADADlg::ShowHeading(const _GpsValEntry& fix) {
  unsigned bitmap = kHeadingNone;
  if (fix.valid == 1) {
    if (fix.course < 0) return;  // a negative course leaves the picture as it is
    const double sector = fix.course > 360.0 ? 16.0 : fix.course / kHeadingSector;
    // eighths of the circle centred on the eight directions: north spans 337.5 to 22.5 degrees
    const int eighth = sector >= 15.0 || sector < 1.0 ? 0 : int((sector + 1.0) / 2.0);
    bitmap = kHeadingFirst + unsigned(eighth);
  }
  if (bitmap == m_headingBitmap) return;
  m_headingBitmap = bitmap;
  if (m_heading) m_heading->setPixmap(QPixmap::fromImage(controls::LoadBitmapResource(bitmap)));
}

void CDADADADlg::SetGPSIndicator(bool on) {
  if (RowCount() <= 1) {
    m_nGpsIndicator = 0;
  } else if (m_nInfoState != 0 && m_gpsOff && m_gpsOn) {
    if (m_nGpsIndicator == 0 && on) {
      for (CheckLabel& label : m_gpsLabels) label.SetColor(kGpsLit);
      m_nGpsIndicator = 1;
      if (m_pGoogleMap) m_pGoogleMap->SetShownMark(true);
    } else if (m_nGpsIndicator != 0 && !on) {
      for (CheckLabel& label : m_gpsLabels) label.SetColor(kGpsGrey);
      m_nGpsIndicator = 0;
    }
  }
  // the lit picture stands over the unlit one while the indicator is lit
  if (m_gpsOn) m_gpsOn->setVisible(m_nGpsIndicator != 0);
}

void CDADADADlg::ShowGPSText(const _GpsValEntry& fix) {
  const bool valid = fix.valid == 1;
  auto coordinate = [this, valid](CheckLabel& label, double value, const char* positive, const char* negative) {
    if (valid && value != 0.0) {
      SetGPSIndicator(true);
      label.SetText(Formatted(value > 0 ? positive : negative, value));
    } else {
      label.SetText("-");
      label.SetColor(kGpsGrey);
    }
  };
  coordinate(m_gpsLabels[kLongitude], fix.longitude, "%.4f E      ", "%.4f W      ");
  coordinate(m_gpsLabels[kLatitude], fix.latitude, "%.4f N        ", "%.4f S        ");
  CheckLabel& speed = m_gpsLabels[kSpeed];
  if (!valid) {
    speed.SetColor(kGpsGrey);
    speed.SetText("-");
    SetGPSIndicator(false);
    m_info->speedText = ThreeDigits(speed.Text());
  } else {
    SetTimer(kTimerGpsTimeout, kGpsTimeoutMs);
    m_bGpsFixReceived = true;
    SetGPSIndicator(true);
    const double shown = m_nSpeedUnit == 1 ? fix.speed * kMilesPerKilometre : fix.speed;
    if (shown < kSpeedShownBelow) {
      speed.SetText(Formatted("%3.1f      ", shown));
      m_info->speedText = ThreeDigits(speed.Text());
    }
  }
  m_info->update();
}

void CDADADADlg::ShowGPSFix(const _GpsValEntry& received) {
  _GpsValEntry fix = received;
  const bool valid = fix.valid == 1;
  if (!valid) {
    fix.latitude = fix.longitude = fix.speed = 0;
    ShowHeading(fix);
  }
  ShowGPSText(fix);
  if (!m_pGoogleMap || !valid) {
    fix.valid = 0;
    ShowHeading(fix);
  } else {
    ShowHeading(fix);
    m_pGoogleMap->SetGpsPosition(int(fix.time), fix, m_nShowInfo);
  }
  if (m_pGSensor) m_pGSensor->repaint();
}

void CDADADADlg::OnGPSData(const _GpsValEntry& fix) {
  toolbox::CGoogleMapDlg* map = m_pGoogleMap;
  // a fix inside a gap of the track, or one from before the source was opened, is not shown
  if ((map && map->IsInBlankArea(int(fix.time))) || m_state.m_bBusy) return;
  m_gpsFix = fix;
  if (m_nShowInfo != 0) {
    _GpsValEntry shown = fix;
    auto showMap = [map](bool on) {
      if (!map) return;
      map->SetOffline(!on);
      map->UpdateMapWindow();
      map->SetShownMark(on);
    };
    if (fix.valid == 1) {
      if (m_nGpsRetry <= 1) {
        ++m_nGpsRetry;
        if (map && map->HasGpsData() && map->JS2C_ConnectTest()) showMap(true);
      }
    } else {
      shown.latitude = shown.longitude = shown.speed = 0;
      if (m_nGpsRetry == 0) {
        if (map && (map->HasGpsData() || !map->LoadAttempted()) && map->JS2C_ConnectTest() &&
            map->IsFrameOnTrack(m_state.m_nCurFrame)) {
          showMap(true);
        } else {
          if (map) map->SetLoadAttempted(false);
          ++m_nGpsRetry;
          showMap(false);
          m_gpsLabels[kSpeed].SetColor(kGpsGrey);
          m_gpsLabels[kSpeed].SetText("-");
          m_info->speedText = ThreeDigits(m_gpsLabels[kSpeed].Text());
        }
      }
    }
    ShowGPSText(shown);
    ShowHeading(shown);
  }
  if (!map || !map->JS2C_ConnectTest()) return;
  map->SetGpsPosition(int(fix.time), fix, m_nShowInfo);
}

void CDADADADlg::ClearGpsLabels() {
  for (CheckLabel& label : m_gpsLabels) {
    label.SetText(" ");
    if (m_nShowInfo != 0 && m_nGpsIndicator != 0) label.SetColor(kGpsGrey);
  }
  m_nGpsIndicator = 0;
  if (m_gpsOn) m_gpsOn->hide();
}

}  // namespace viewer
