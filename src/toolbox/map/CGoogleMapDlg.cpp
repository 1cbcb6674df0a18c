/*
 * Keeps the map page in step with the recording being played. Calls from the main window change
 * fields_, which PushFields sends to the page as a script; the page's script calls back into the
 * JS2C_ methods, which read fixes through PZ_GetGPSData and return them as flat number lists.
 * track_ holds the fixes of one recording, while JS2C_GetGPSData gathers those of a whole group
 * and stores the group's first row for SetGpsPosition and JS2C_GetrecMidindx to use later. The
 * flags mapPanelOn_, offline_ and shownMark_ together decide in UpdateMapWindow whether the map or
 * the host's placeholder is seen.
 */
#include "toolbox/map/CGoogleMapDlg.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcut>
#include <cstdlib>

#include "controls/dialog/DialogTemplate.h"
#include "controls/dialog/MessageBox.h"
#include "controls/message/QtMessageTarget.h"
#include "engine/ctrl/EngineMessages.h"
#include "engine/pz/PZ.h"
#include "platform/Trace.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/ProfileLocation.h"
#include "storage/cardwriter/UiServices.h"
#include "toolbox/SideWindowHost.h"
#include "toolbox/map/MapBridge.h"
#include "toolbox/map/MapPage.h"
#include "toolbox/map/MapScheme.h"
#include "toolbox/map/NullMapPage.h"
#include "toolbox/map/WebMapPage.h"

namespace toolbox {

namespace {

// Template 165: a tool window with a caption, 316 x 185 dialog units in 8-point "MS Shell Dlg"; its two
// buttons lie under the page and are not made.
const controls::DialogTemplate& MapTemplate() {
  static const controls::DialogTemplate t{IDD_GOOGLEMAP, 316, 185, 0, 8, 400, false, "MS Shell Dlg", "Google Map",
                                          false, {}};
  return t;
}

// SetGpsPosition takes a non-empty page address without this prefix as a sign that the page has
// left the map.
constexpr const char* kPageScheme = "res://";

std::string Decimal(int64_t value) { return std::to_string(value); }

// A text's leading decimal integer (blanks and a sign first), 0 when there is none, as the
// recording index of a page's call is read; far too large values become 0.
int LeadingInt(const std::string& text) {
  const char* p = text.c_str();
  char* end = nullptr;
  long value = std::strtol(p, &end, 10);
  // With no digits strtol leaves end at p, so "abc" gives 0 while "12abc" gives 12. Callers count
  // recordings from 1, so 0 is refused as an index.
  return end == p || value < INT32_MIN || value > INT32_MAX ? 0 : int(value);
}

}  // namespace

CGoogleMapDlg::CGoogleMapDlg(QWidget* parent, SideWindowHost* host, int, int mapChoice, Options options)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      host_(host),
      mapChoice_(mapChoice),
      checker_(std::move(options.checker)),
      page_(std::move(options.page)) {
  const std::string settings =
      options.settingsPath.empty() ? platform::ProfilePath("Default_Folder.ini") : options.settingsPath;
  fields_.map_showInfo = platform::GetPrivateProfileInt("GoogleMap", "ShowInfo", 0, settings);
  fields_.m_language = host_ ? host_->SystemLanguageId() : 0;
  controls::CreateDialogControls(this, MapTemplate());
  // Pins whatever size the window has now, so it has to follow the creation of the dialog from its
  // template.
  KeepFloatingSize();
  if (!page_) {
    if (WebEnginePrepared()) page_ = std::make_unique<WebMapPage>(this);
    else page_ = std::make_unique<NullMapPage>();
  }
  // without a page that can show the map, nothing asks whether the map service is reachable
  if (!checker_ && page_->Widget())
    checker_ = std::make_unique<CInetConnectionAsync>(LoadNetSettings(settings).connectTestUrl);
  // The test runs on the page's address at the time it is asked, not once here, so a page that
  // navigates away from the map scheme loses its access to the window.
  bridge_ = std::make_unique<MapBridge>(this, [this] { return IsMapSchemeUrl(QUrl(QString::fromStdString(page_->Url()))); });
  // The page gets a plain pointer. page_ is declared after bridge_ in the class and so is
  // destroyed before it.
  page_->SetBridge(bridge_.get());
  // a page that has loaded gets the fields at once, before its first poll reads them
  page_->SetLoadedHandler([this] { PushFields(); });
  if (QWidget* view = page_->Widget()) {
    view->setParent(this);
    view->setGeometry(rect());
    WatchDoubleClicks(view);
  }
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { OnCancel(); });
  // This context also covers child widgets, so Escape works while the page's view has the focus.
  escape->setContext(Qt::WidgetWithChildrenShortcut);
}

CGoogleMapDlg::~CGoogleMapDlg() {
  track_.FreeFrameIndex();
  checker_.reset();  // stops and joins its thread
  track_.Free();
  track_.ClearGaps();
}

// Loading is kept out of the constructor, so the bridge and the loaded handler are in place before
// the page runs.
void CGoogleMapDlg::OnInitDialog() { page_->Load(mapChoice_); }

// The whole field set goes out each time, so values that other methods changed without a push,
// such as the start position from LoadGpsData, travel with the next one.
void CGoogleMapDlg::PushFields() { page_->RunScript(FieldsScript(fields_)); }

unsigned CGoogleMapDlg::Fps() const { return host_ ? host_->CurrentFps() : 0; }

int CGoogleMapDlg::CurrentIndex() const { return host_ ? host_->CurrentRecordingIndex() : 0; }

void CGoogleMapDlg::SetStatusReady() {
  fields_.SetStatusReady();
  PushFields();
}

void CGoogleMapDlg::SetStatusPause() {
  fields_.SetStatusPause();
  PushFields();
}

void CGoogleMapDlg::SetStatusStop() {
  fields_.SetStatusStop();
  PushFields();
}

void CGoogleMapDlg::SetStatusSetMark() {
  fields_.SetStatusSetMark();
  PushFields();
}

void CGoogleMapDlg::SetShowInfo(int showInfo) {
  fields_.map_showInfo = showInfo;
  PushFields();
}

void CGoogleMapDlg::SetMapNumber(int number) {
  fields_.m_map_number = number;
  PushFields();
}

void CGoogleMapDlg::SetDrawFlag(int flag) {
  fields_.flag_draw = flag;
  PushFields();
}

void CGoogleMapDlg::SetGpsPosition(int frame, const _GpsValEntry& fix, int showInfo) {
  const std::string url = page_->Url();
  // rfind with position 0 is a starts-with test. An empty address passes, so it does not set off
  // the double toggle.
  if (!url.empty() && url.rfind(kPageScheme, 0) != 0) {
    // the page has gone elsewhere: the map command, twice, hides the map and shows it again
    if (host_) {
      host_->OnGoogleMap();
      host_->OnGoogleMap();
    }
    return;
  }
  GroupPlace place;
  place.groupFirstRow = groupFirstRow_;
  place.currentIndex = CurrentIndex();
  // groupFirstRow_ is -1 until the page has asked for a group's track; until then framesBefore
  // keeps its default.
  if (host_ && groupFirstRow_ >= 0) place.framesBefore = FramesBefore(host_->TableRows(), groupFirstRow_, place.currentIndex);
  ApplyGpsPosition(fields_, frame, fix, showInfo, place);
  PushFields();
}

// Replaces the list in track_ with one recording's fixes and returns whether there are any.
// Offline it stops after renewing the list, without setting loadAttempted_ or telling the host.
// With build false, blank areas, the shown mark and the start position stay as they were, which is
// what JS2C_GetGridData wants.
bool CGoogleMapDlg::LoadGpsData(int recordingIndex, bool build) {
  track_.Renew();
  if (!JS2C_ConnectTest()) return false;
  loadAttempted_ = true;
  const int rows = host_ ? int(host_->TableRows().size()) : 0;
  // Recordings count from 1 and PZ_GetGPSData's rows from 0, so recording 1 reads row 0. Without a
  // host rows is 0, which also keeps host_ from being dereferenced here.
  if (recordingIndex >= 1 && recordingIndex <= rows)
    PZ_GetGPSData(host_->Player(), &track_.List(), recordingIndex - 1, 1);
  const bool hasFixes = track_.HasGpsData();
  if (hasFixes && build) {
    track_.MakeBlankAreas(Fps());
    // Frame 0 decides whether the recording starts on the track; only then do the map centre and
    // the start point take the first fix.
    if (IsFrameOnTrack(0)) {
      shownMark_ = true;
      const _GpsValEntry& first = track_.List().front();
      if (host_) host_->SetCurrentGpsFix(first);
      fields_.start_lat = fields_.map_y = first.latitude;
      fields_.start_lng = fields_.map_x = first.longitude;
    } else {
      shownMark_ = false;
    }
  }
  if (host_) host_->OnGpsLoaded(hasFixes);
  return hasFixes;
}

void CGoogleMapDlg::BuildFrameIndex(int frameCount) { track_.BuildFrameIndex(frameCount); }

bool CGoogleMapDlg::GetGpsValue(int frame, _GpsValEntry* out) const {
  return track_.GetGpsValue(frame, Fps(), CurrentIndex(), out);
}

bool CGoogleMapDlg::IsFrameOnTrack(int frame) const { return track_.IsFrameOnTrack(frame, Fps(), CurrentIndex()); }

bool CGoogleMapDlg::IsInBlankArea(int frame) const { return track_.IsInBlankArea(frame); }

// The map shows only if the panel is on, offline_ is false, the list has fixes and shownMark_ is
// set. If one of the last three fails, the placeholder takes its place; with the panel off, the
// window hides and the placeholder is left alone.
void CGoogleMapDlg::UpdateMapWindow() {
  if (!host_ || host_->ViewMode() == 0) return;  // the view mode's own change hides the map there
  if (!mapPanelOn_) {
    hide();
    return;
  }
  if (!offline_ && track_.HasGpsData() && shownMark_) {
    host_->ShowMapPlaceholder(false);
    show();
    return;
  }
  host_->ShowMapPlaceholder(true);
  hide();
}

bool CGoogleMapDlg::ShowGpsInfoAt(int frame) {
  if (!IsFrameOnTrack(frame)) {
    shownMark_ = false;
    return false;
  }
  offline_ = false;
  UpdateMapWindow();
  shownMark_ = true;
  std::optional<size_t> fix = track_.FixBefore(frame, Fps());
  // The result is false here too, although shownMark_ is already set: the frame is on the track
  // but there is no fix whose text could be shown.
  if (!fix) return false;
  if (host_) host_->ShowGPSText(track_.List()[*fix]);
  return true;
}

void CGoogleMapDlg::DrawTrack(bool startsAtBeginning, bool freePosition) {
  if (!mapPanelOn_) return;
  // Written before the scripts run because the page can fetch it through JS2C_GetRelJpgNum; no
  // push happens here. JS2C_GetGPSData sets it back to 0.
  if (startsAtBeginning) fields_.map_rel_jpg_num = kRelJpgNumRestart;
  ExecScript("Createline()");
  ExecScript(CreateGridLineScript(CurrentIndex(), startsAtBeginning, freePosition));
}

void CGoogleMapDlg::ExecScript(const std::string& text) { page_->RunScript(text); }

void CGoogleMapDlg::CallScript(const std::string& name) {
  // The name goes into the script unquoted, so anything that is not a plain script name is
  // dropped. For a name Foo the text is "if (typeof Foo === 'function') Foo();", which does
  // nothing on a page that lacks the function.
  if (!IsScriptName(name)) return;
  page_->RunScript("if (typeof " + name + " === 'function') " + name + "();");
}

void CGoogleMapDlg::OnCancel() {
  // The window does not hide itself; the host switches the map off.
  if (host_) host_->ShowGoogleMap(0);
}

void CGoogleMapDlg::CloseMapWindow() { OnCancel(); }

std::vector<double> CGoogleMapDlg::JS2C_GetGPSData(bool isformer) {
  const bool online = checker_ && checker_->IsOnline();
  if (!online && shownMark_) {
    // offline_ must be set before the update, or the map would be shown again. Clearing shownMark_
    // afterwards keeps this block from running on each later call until the mark is set again.
    offline_ = true;
    UpdateMapWindow();
    shownMark_ = false;
  }
  if (!host_) return {};
  MediaPlayCtrl* player = host_->Player();
  GroupTrackAnswer answer = BuildGroupTrack(host_->TableRows(), CurrentIndex(), host_->CurrentGroup(), isformer, online,
                                            [player](int row) {
                                              // Each row is read into a list of its own, so track_
                                              // keeps the fixes of its single recording.
                                              GpsList fixes;
                                              PZ_GetGPSData(player, &fixes, row, 1);
                                              return fixes;
                                            });
  groupFirstRow_ = answer.group.firstRow;
  groupFileCount_ = answer.group.fileCount;
  fields_.m_recMidindx = answer.group.recMidindx;
  // Only ever set to true here: a group without fixes does not clear the host's flag.
  if (answer.fixes > 0) host_->SetHasGpsData(true);
  fields_.map_jpg_num = answer.jpgNumBase;
  fields_.map_rel_jpg_num = 0;
  return answer.elements;
}

// Printed as a signed 32-bit number, so 0xFFFFFFFF would reach the page as -1.
std::string CGoogleMapDlg::JS2C_GetJpgNum() const { return Decimal(int32_t(fields_.map_jpg_num)); }

std::string CGoogleMapDlg::JS2C_GetrecMidindx() {
  // Worked out anew because the current recording may have changed since the track was built: with
  // first row 4 and current index 6 the page gets "2".
  fields_.m_recMidindx = CurrentIndex() - groupFirstRow_;
  return Decimal(fields_.m_recMidindx);
}

void CGoogleMapDlg::DebugView(const std::string& text) { KRB_TRACE("map page: %s", text.c_str()); }

void CGoogleMapDlg::JS2C_OnClickCrashPoint(int group, int recording, int frame, int valid, double latitude,
                                           double longitude, double speed, double course) {
  if (!host_) return;
  // the page's numbers must name a recording of the table, in its own group, and one of its frames
  const std::vector<MapRow> rows = host_->TableRows();
  if (recording < 1 || recording > int(rows.size()) || frame < 0) return;
  const MapRow& row = rows[size_t(recording - 1)];
  // With a frameCount of 300, frames 0 to 299 pass; a frameCount of 0 switches the upper limit
  // off.
  if (row.group != group || (row.frameCount > 0 && uint32_t(frame) >= row.frameCount)) return;
  // The fix is shown only after the host has really moved there. The fix's time field then carries
  // the frame number.
  if (!host_->MoveToCrashPoint(group, recording, frame)) return;
  _GpsValEntry fix;
  fix.time = uint32_t(frame);
  fix.valid = valid == 1 ? 1 : 0;
  fix.latitude = latitude;
  fix.longitude = longitude;
  fix.speed = speed;
  fix.course = course;
  host_->ShowGPSFix(fix);
}

std::vector<double> CGoogleMapDlg::JS2C_GetGridData(const std::string& recordingIndex) {
  const int index = LeadingInt(recordingIndex);
  const int rows = host_ ? int(host_->TableRows().size()) : 0;
  if (index < 1 || index > rows) return {};
  // LoadGpsData returns false both offline and when the recording has no fixes. Online without
  // fixes carries on and returns the single element 0. Either way track_ no longer holds its
  // former list.
  if (!LoadGpsData(index, false) && !(checker_ && checker_->IsOnline())) return {};  // offline: nothing at all
  std::vector<double> elements;
  for (const _GpsValEntry& fix : track_.List()) {
    if (fix.valid != 1) continue;
    elements.push_back(fix.latitude);
    elements.push_back(fix.longitude);
    elements.push_back(double(fix.time));
  }
  // The last element counts all fixes, including the skipped ones: three fixes with one invalid
  // give 2 x 3 + 1 = 7 elements, ending in 3.
  elements.push_back(double(track_.List().size()));
  return elements;
}

void CGoogleMapDlg::JS2C_OnInitHtml() {
  // Set before the refresh, since the host can read PageReady() while it runs.
  pageReady_ = true;
  if (host_) host_->RefreshMapAndGSensor(true, false, true, true);
}

std::string CGoogleMapDlg::JS2C_GetRelJpgNum() const { return Decimal(int32_t(fields_.map_rel_jpg_num)); }

// The page reports whether its position can be shown; false acts like being offline and also turns
// the GPS indicator off. True does not turn the indicator on.
void CGoogleMapDlg::JS2C_OnInvalidPos(bool show) {
  if (!mapPanelOn_) return;
  offline_ = !show;
  UpdateMapWindow();
  if (offline_ && host_) host_->SetGPSIndicator(false);
}

// Without a checker the answer is always false, and LoadGpsData then loads nothing. Losing the
// connection while the mark is shown also brings up the placeholder, so this is more than a query.
bool CGoogleMapDlg::JS2C_ConnectTest() {
  const bool online = checker_ && checker_->IsOnline();
  if (!online && shownMark_) {
    offline_ = true;
    UpdateMapWindow();
    shownMark_ = false;
  }
  return online;
}

std::string CGoogleMapDlg::JS2C_GetMarkName(int code) const {
  // The ids are not in ascending order, so they are looked up rather than computed: code 3 gives
  // 195 and code 4 gives 194.
  return code >= 0 && code < kMarkCodes ? GetLangString(kMarkNameIds[code]) : std::string();
}

std::string CGoogleMapDlg::JS2C_GetRcString(int id) const {
  // The range is checked before the cast, which would turn -1 into 4294967295.
  return id >= 0 && id <= 0xFFFF ? GetLangString(uint32_t(id)) : std::string();
}

void CGoogleMapDlg::JS2C_OnTest(const std::string& text) {
  controls::ShowMessageBox(this, text, text, controls::MB_OK);
}

void CGoogleMapDlg::ToggleDocking() {
  // The dialog id tells the receiver which side window is meant, as the graph uses its own id in
  // the same way.
  platform::SendMessage(controls::ParentTarget(this), WM_TOGGLE_SIDE_WINDOW, IDD_GOOGLEMAP, 0, {});
}

void CGoogleMapDlg::closeEvent(QCloseEvent* event) {
  // the main window decides: the window is neither destroyed nor hidden by itself
  event->ignore();
  platform::SendMessage(controls::ParentTarget(this), WM_MAP_CLOSED, 0, 0, {});
}

void CGoogleMapDlg::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) ToggleDocking();
  QWidget::mouseDoubleClickEvent(event);
}

// Covers the object and all its present descendants; eventFilter adds those created later.
// Watching an object twice is harmless, since Qt moves an installed filter instead of adding a
// second one.
void CGoogleMapDlg::WatchDoubleClicks(QObject* object) {
  object->installEventFilter(this);
  for (QObject* child : object->children()) WatchDoubleClicks(child);
}

bool CGoogleMapDlg::eventFilter(QObject* watched, QEvent* event) {
  // the page covers the window: its double clicks are the window's
  if (event->type() == QEvent::ChildAdded) {
    // When ChildAdded arrives the child may be constructed only as far as QObject, and
    // WatchDoubleClicks uses nothing beyond that.
    WatchDoubleClicks(static_cast<QChildEvent*>(event)->child());
  } else if (event->type() == QEvent::MouseButtonDblClick &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    ToggleDocking();
  }
  // The base returns false, so the page still receives the events seen here.
  return QWidget::eventFilter(watched, event);
}

void CGoogleMapDlg::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ParentChange) KeepFloatingSize();
  QWidget::changeEvent(event);
}

void CGoogleMapDlg::KeepFloatingSize() {
  if (isWindow()) {
    // Equal minimum and maximum sizes stop the border from resizing the window; docked, both
    // limits must be lifted again or the layout could not size it.
    setFixedSize(size());
  } else {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

void CGoogleMapDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    OnCancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CGoogleMapDlg::resizeEvent(QResizeEvent* event) {
  // page_ can still be null when a resize arrives during construction, before the page is made.
  if (QWidget* view = page_ ? page_->Widget() : nullptr) view->setGeometry(rect());
  QWidget::resizeEvent(event);
}

}  // namespace toolbox
