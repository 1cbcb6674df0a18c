// What the tool box and the backup dialog command of the main window: the language refresh, the map
// and graph refreshes, the text fonts, closing and opening the card, ending the program after a
// format, and starting a group job or a repair. What they read and write besides (the card, the table,
// the crash marks, the settings) is the shared viewer state they are given with it. The main window
// implements it; the tests give their own.
#pragma once

#include <QFont>
#include <QRect>
#include <cstddef>
#include <vector>

#include "engine/jobs/GroupJobRequest.h"
#include "viewer/jobs/GroupJob.h"

class PZCtrl;

namespace toolbox {

class CGSensor;

class ToolBoxHost {
 public:
  virtual ~ToolBoxHost() = default;

  // The main window's frame, which the tool box is centred on.
  virtual QRect MainWindowFrame() const = 0;
  // The fonts of the main window's texts and of its grid (the backup list's).
  virtual const QFont& TextFont() const = 0;
  virtual QFont GridFont() const = 0;
  // The program's first media controller, which the card commands run on.
  virtual PZCtrl* FirstController() const = 0;

  // The main window's texts in the UI language just chosen (its own, the buttons' tips, the grid's date).
  virtual void RefreshLanguage() = 0;
  // The About box, once the caller's command has returned.
  virtual void PostAboutBox() = 0;

  // The map and the graph: show the map (mode 0 or 5), the map page, the GPS information, the
  // marks and tracks sent again, the marker put on a frame, and the graph window (null without one).
  virtual void ShowGoogleMap(int mode) = 0;
  virtual void SetMapSelect(int choice) = 0;
  virtual void SetShowInfo(int showInfo) = 0;
  virtual void RefreshMapAndGSensor(bool startsAtBeginning, bool freePosition, bool drawTracks, bool reloadGps) = 0;
  virtual void SetFramePos(int frame) = 0;
  virtual CGSensor* GSensorWindow() const = 0;

  // The card: closed before its password changes, opened again after; the program ends after a format.
  virtual void CloseSource() = 0;
  virtual void OnBnClickedOpen() = 0;
  virtual void ExitAfterFormat() = 0;

  // Group jobs: the repair of the table's repairable recordings (the backup dialog lets the person
  // pick them); the backup dialog's requests (any job still held is closed first) and its start.
  virtual void StartRepair() = 0;
  virtual std::vector<GroupJobRequest>& NewJobRequests(size_t count) = 0;
  virtual bool StartGroupJob(viewer::GroupJob job, int requestCount, double total) = 0;
};

}  // namespace toolbox
