// The main window as the side windows' tests stand it in: a table of recordings of their own, a
// current recording, and a record of every call the side windows make and of the messages they send.
#pragma once

#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/message/QtMessageTarget.h"
#include "toolbox/SideWindowHost.h"

namespace sidetest {

struct RefreshCall {
  bool startsAtBeginning, freePosition, drawTracks, reloadGps;
};
struct CrashMove {
  int group, recording, frame;
};
struct AccelTextCall {
  std::string x, y, z;
};

class TestHost : public QWidget, public toolbox::SideWindowHost {
 public:
  explicit TestHost(MediaPlayCtrl* player = nullptr);
  ~TestHost() override;

  // What the side windows read.
  std::vector<toolbox::MapRow> rows;
  int currentIndex = 0;
  int currentGroup = -1;
  unsigned fps = 30;
  int gridRows = 1;
  int viewMode = 2;
  MediaPlayCtrl* player = nullptr;
  toolbox::CrashMarkFlags flags;
  std::map<int, std::vector<uint8_t>> userData;
  int sliderPos = 0;
  int graphCursorX = 0;  // left of the drawing: no cursor until a test moves it
  toolbox::CGoogleMapDlg* map = nullptr;
  bool moveSucceeds = true;

  // What they did.
  std::vector<int> showGoogleMap;
  int googleMapCommands = 0;
  std::vector<RefreshCall> refreshes;
  std::vector<CrashMove> moves;
  std::vector<bool> gpsLoads;
  int hasGpsData = 0;
  std::vector<_GpsValEntry> currentFixes, gpsTexts, gpsFixes;
  std::vector<bool> indicator;
  std::vector<bool> placeholder;
  std::vector<AccelTextCall> accelTexts;
  int userDataLoads = 0;
  std::vector<platform::Message> messages;

  // Makes rows for a player's recordings: all in group 1, frameCount each.
  void OneGroup(int recordings, uint32_t frameCount);
  std::vector<uint32_t> MessageIds() const;

  std::vector<toolbox::MapRow> TableRows() const override { return rows; }
  int CurrentRecordingIndex() const override { return currentIndex; }
  int CurrentGroup() const override { return currentGroup; }
  unsigned CurrentFps() const override { return fps; }
  int GridRowCount() const override { return gridRows; }
  int ViewMode() const override { return viewMode; }
  MediaPlayCtrl* Player() const override { return player; }
  uint32_t SystemLanguageId() const override { return 1033; }
  void ShowGoogleMap(int mode) override { showGoogleMap.push_back(mode); }
  void OnGoogleMap() override { ++googleMapCommands; }
  void RefreshMapAndGSensor(bool a, bool b, bool c, bool d) override { refreshes.push_back({a, b, c, d}); }
  bool MoveToCrashPoint(int group, int recording, int frame) override {
    moves.push_back({group, recording, frame});
    return moveSucceeds;
  }
  void OnGpsLoaded(bool hasFixes) override { gpsLoads.push_back(hasFixes); }
  void SetHasGpsData(bool) override { ++hasGpsData; }
  void SetCurrentGpsFix(const _GpsValEntry& fix) override { currentFixes.push_back(fix); }
  void ShowGPSText(const _GpsValEntry& fix) override { gpsTexts.push_back(fix); }
  void ShowGPSFix(const _GpsValEntry& fix) override { gpsFixes.push_back(fix); }
  void SetGPSIndicator(bool on) override { indicator.push_back(on); }
  void ShowMapPlaceholder(bool show) override { placeholder.push_back(show); }
  toolbox::CrashMarkFlags MarkFlags() const override { return flags; }
  toolbox::UserDataEntry UserDataEntryAt(int index) const override;
  void SetAccelTexts(const std::string& x, const std::string& y, const std::string& z) override {
    accelTexts.push_back({x, y, z});
  }
  int PositionSliderPos() const override { return sliderPos; }
  int GraphCursorX() const override { return graphCursorX; }
  toolbox::CGoogleMapDlg* MapWindow() const override { return map; }
  void LoadUserData() override { ++userDataLoads; }

 private:
  std::unique_ptr<controls::QtMessageTarget> target_;
};

}  // namespace sidetest
