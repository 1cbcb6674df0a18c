// What the side windows (the map window and the acceleration graph) use of the main window: its
// table of recordings and current recording, its view mode, its GPS texts and indicator, its
// commands that show, hide and refresh the map, and the values the graph reads and writes there. The
// main window implements it; the side windows' tests give their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ctrl/GpsValEntry.h"
#include "toolbox/core/GSensorMarks.h"
#include "toolbox/core/GroupTrack.h"

class MediaPlayCtrl;

namespace toolbox {

class CGoogleMapDlg;

class SideWindowHost {
 public:
  virtual ~SideWindowHost() = default;

  // The table of recordings (one row per recording, in list order) and the cursor in it.
  virtual std::vector<MapRow> TableRows() const = 0;
  virtual int CurrentRecordingIndex() const = 0;  // from 1; 0 without a current recording
  virtual int CurrentGroup() const = 0;           // -1 without a current recording
  virtual unsigned CurrentFps() const = 0;        // of the current recording; 0 without one
  virtual int GridRowCount() const = 0;           // rows of the file grid, its header row included
  virtual int ViewMode() const = 0;
  virtual MediaPlayCtrl* Player() const = 0;
  virtual uint32_t SystemLanguageId() const = 0;

  // The map's commands (map show/hide with mode 0 or 5; the map command; the refresh).
  virtual void ShowGoogleMap(int mode) = 0;
  virtual void OnGoogleMap() = 0;
  virtual void RefreshMapAndGSensor(bool startsAtBeginning, bool freePosition, bool drawTracks, bool reloadGps) = 0;
  // Moves playback to a recording's frame (the recording from 1); false when that cannot be done.
  virtual bool MoveToCrashPoint(int group, int recording, int frame) = 0;

  // GPS: a load's result (the source has GPS data; the KML button), the current fix, the texts.
  virtual void OnGpsLoaded(bool hasFixes) = 0;
  virtual void SetHasGpsData(bool has) = 0;
  virtual void SetCurrentGpsFix(const _GpsValEntry& fix) = 0;
  virtual void ShowGPSText(const _GpsValEntry& fix) = 0;
  virtual void ShowGPSFix(const _GpsValEntry& fix) = 0;
  virtual void SetGPSIndicator(bool on) = 0;
  // The placeholder where the map would be, shown while the map window is hidden by being offline.
  virtual void ShowMapPlaceholder(bool show) = 0;

  // The graph: the mark switches, the current recording's user data, the acceleration texts, the
  // position slider and where the graph's cursor stands against its thumb (in the graph's pixels),
  // the map window (null when there is none), and the user data's thresholds.
  virtual CrashMarkFlags MarkFlags() const = 0;
  virtual UserDataEntry UserDataEntryAt(int index) const = 0;
  virtual void SetAccelTexts(const std::string& x, const std::string& y, const std::string& z) = 0;
  virtual int PositionSliderPos() const = 0;
  virtual int GraphCursorX() const = 0;
  virtual CGoogleMapDlg* MapWindow() const = 0;
  virtual void LoadUserData() = 0;
};

}  // namespace toolbox
