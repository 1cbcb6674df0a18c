// The main window as the tool box's and the backup dialog's tests stand it in: a media controller of
// its own (made, not initialised further), a frame and fonts, and a record of every command the
// dialogs give it. The shared viewer state is the test's, given to the dialogs beside it.
#pragma once

#include <string>
#include <vector>

#include "engine/pz/PZ.h"
#include "toolbox/ToolBoxHost.h"
#include "viewer/state/ViewerState.h"

namespace toolboxtest {

struct JobStart {
  viewer::GroupJob job;
  int requestCount;
  double total;
  std::vector<GroupJobRequest> requests;  // as they were when the job started
};

class FakeToolBoxHost : public toolbox::ToolBoxHost {
 public:
  explicit FakeToolBoxHost(viewer::ViewerState& state) : state_(state), controller(PZ_CreateCtrl()) {}
  ~FakeToolBoxHost() override { PZ_DestroyCtrl(controller); }

  QRect MainWindowFrame() const override { return frame; }
  const QFont& TextFont() const override { return font; }
  QFont GridFont() const override { return gridFont; }
  PZCtrl* FirstController() const override { return controller; }
  void RefreshLanguage() override { ++languageRefreshes; }
  void PostAboutBox() override { ++aboutBoxes; }
  void ShowGoogleMap(int mode) override { mapShows.push_back(mode); }
  void SetMapSelect(int choice) override { mapChoices.push_back(choice); }
  void SetShowInfo(int showInfo) override { showInfos.push_back(showInfo); }
  void RefreshMapAndGSensor(bool, bool freePosition, bool drawTracks, bool reloadGps) override {
    refreshes.push_back({freePosition, drawTracks, reloadGps});
  }
  void SetFramePos(int frame) override { framePositions.push_back(frame); }
  toolbox::CGSensor* GSensorWindow() const override { return nullptr; }
  void CloseSource() override {
    ++sourceCloses;
    closedWhileBusy = state_.m_bBusy;
  }
  void OnBnClickedOpen() override { ++sourceOpens; }
  void ExitAfterFormat() override { ++exits; }
  void StartRepair() override { ++repairs; }
  std::vector<GroupJobRequest>& NewJobRequests(size_t count) override {
    state_.m_pJobRequests.assign(count, GroupJobRequest{});
    return state_.m_pJobRequests;
  }
  bool StartGroupJob(viewer::GroupJob job, int requestCount, double total) override {
    jobs.push_back({job, requestCount, total, state_.m_pJobRequests});
    return startSucceeds;
  }

  struct Refresh {
    bool freePosition, drawTracks, reloadGps;
  };

  PZCtrl* controller;
  QRect frame{100, 50, 936, 752};
  QFont font, gridFont;
  bool startSucceeds = true;
  int languageRefreshes = 0, aboutBoxes = 0, sourceCloses = 0, sourceOpens = 0, exits = 0, repairs = 0;
  bool closedWhileBusy = false;
  std::vector<int> mapShows, mapChoices, showInfos, framePositions;
  std::vector<Refresh> refreshes;
  std::vector<JobStart> jobs;

 private:
  viewer::ViewerState& state_;
};

}  // namespace toolboxtest
