/*
 * Receives the calls of the map page's script and passes them to the map window, turning the
 * results into QVariants that the script can read. Every call that reaches the window first asks
 * Allowed(); a refused call does nothing and, where a result is due, returns an invalid QVariant.
 * No state is kept here beyond the window pointer and the test handed in.
 */
#include "toolbox/map/MapBridge.h"

#include "toolbox/map/CGoogleMapDlg.h"

namespace toolbox {

namespace {

// fromStdString reads the bytes as UTF-8, so the window's texts must be in that encoding.
QVariant Text(const std::string& text) { return QString::fromStdString(text); }

// The list stays flat: grid data of two fixes arrives as seven numbers, not as nested triples.
QVariant List(const std::vector<double>& elements) {
  QVariantList list;
  list.reserve(qsizetype(elements.size()));
  for (double e : elements) list.push_back(e);
  return list;
}

}  // namespace

// The window is not owned and must outlive the bridge; CGoogleMapDlg ensures this by holding the
// bridge as a member.
MapBridge::MapBridge(CGoogleMapDlg* window, std::function<bool()> allowed, QObject* parent)
    : QObject(parent), window_(window), allowed_(std::move(allowed)) {}

QVariant MapBridge::JS2C_GetData() { return Allowed() ? Text(window_->JS2C_GetData()) : QVariant(); }

QVariant MapBridge::JS2C_GetDataList() {
  // Refusal gives an invalid QVariant, which differs from the empty list that an allowed call
  // without elements gives.
  if (!Allowed()) return {};
  QVariantList list;
  for (const std::string& text : window_->JS2C_GetDataList()) list.push_back(QString::fromStdString(text));
  return list;
}

QVariant MapBridge::JS2C_GetGPSData(bool isformer) {
  // The test has to come first because the window's method also changes state: it stores the group
  // and may hide the map.
  return Allowed() ? List(window_->JS2C_GetGPSData(isformer)) : QVariant();
}

QVariant MapBridge::JS2C_GetJpgNum() { return Allowed() ? Text(window_->JS2C_GetJpgNum()) : QVariant(); }

QVariant MapBridge::JS2C_GetrecMidindx() { return Allowed() ? Text(window_->JS2C_GetrecMidindx()) : QVariant(); }

void MapBridge::DebugView(const QString& text) {
  if (Allowed()) window_->DebugView(text.toStdString());
}

void MapBridge::JS2C_OnClickCrashPoint(int group, int recording, int frame, int valid, double latitude,
                                       double longitude, double speed, double course) {
  // Numbers pass through unchanged; the window checks group, recording and frame against its
  // table.
  if (Allowed()) window_->JS2C_OnClickCrashPoint(group, recording, frame, valid, latitude, longitude, speed, course);
}

QVariant MapBridge::JS2C_GetGridData(const QString& recordingIndex) {
  // The index stays text here and is parsed by the window, where text without a number counts as 0
  // and yields an empty list.
  return Allowed() ? List(window_->JS2C_GetGridData(recordingIndex.toStdString())) : QVariant();
}

void MapBridge::JS2C_OnInitHtml() {
  if (Allowed()) window_->JS2C_OnInitHtml();
}

// Does nothing and returns nothing, so it needs no Allowed() test.
void MapBridge::JS2C_OnInitConnect() {}

QVariant MapBridge::JS2C_GetRelJpgNum() { return Allowed() ? Text(window_->JS2C_GetRelJpgNum()) : QVariant(); }

void MapBridge::JS2C_OnInvalidPos(bool show) {
  if (Allowed()) window_->JS2C_OnInvalidPos(show);
}

// A refused call gives an invalid value rather than false, so "not allowed" and "offline" stay
// distinct.
QVariant MapBridge::JS2C_ConnectTest() { return Allowed() ? QVariant(window_->JS2C_ConnectTest()) : QVariant(); }

QVariant MapBridge::JS2C_IsShow() { return Allowed() ? QVariant(window_->JS2C_IsShow()) : QVariant(); }

QVariant MapBridge::JS2C_GetMarkName(int code) { return Allowed() ? Text(window_->JS2C_GetMarkName(code)) : QVariant(); }

QVariant MapBridge::JS2C_GetRcString(int id) { return Allowed() ? Text(window_->JS2C_GetRcString(id)) : QVariant(); }

void MapBridge::JS2C_OnTest(const QString& text) {
  if (Allowed()) window_->JS2C_OnTest(text.toStdString());
}

QVariant MapBridge::JS2C_IsData() { return Allowed() ? QVariant(window_->JS2C_IsData()) : QVariant(); }

}  // namespace toolbox
