// The main window's control states, closing a source and the group jobs' feedback, read from the
// widgets themselves.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "controls/list/CColorListCtrl.h"
#include "controls/misc/CTextProgressCtrl.h"
#include "controls/skin/CVxSkinButton.h"
#include "controls/slider/CBitmapSlider.h"
#include "controls/support/GuiTest.h"
#include "engine/ctrl/EngineMessages.h"
#include "viewer/grid/CGridCtrl.h"
#include "viewer/main/MainWindowSession.h"

using namespace viewer;
using viewertest::MainWindowSession;

namespace {

// The controls a state can reach, by name; "1127" is the frame-back button of the dialog and
// "rt1127" the run-time button of the same id.
struct Control {
  std::string name;
  QWidget* widget;
};

std::vector<Control> ControlsOf(CDADADADlg& w) {
  std::vector<Control> all = {
      {"open", w.Button(IDC_OPEN)}, {"1001", w.Button(1001)},   {"1002", w.Button(1002)},
      {"1003", w.Button(1003)},     {"1004", w.Button(1004)},   {"1012", w.Button(1012)},
      {"1013", w.Button(1013)},     {"1014", w.Button(1014)},   {"1031", w.Button(1031)},
      {"1095", w.Button(1095)},     {"1096", w.Button(1096)},   {"1127", w.Button(1127)},
      {"list", w.FileList()},       {"grid", w.Grid()},
  };
  for (int k = 0; k < 16; ++k) all.push_back({"rt" + std::to_string(1112 + k), w.RunTimeButton(k)});
  return all;
}

void SetAll(CDADADADlg& w, bool on) {
  for (const Control& c : ControlsOf(w)) c.widget->setEnabled(on);
}

std::set<std::string> Where(CDADADADlg& w, bool enabled) {
  std::set<std::string> names;
  for (const Control& c : ControlsOf(w))
    if (c.widget->isEnabled() == enabled) names.insert(c.name);
  return names;
}

using Names = std::set<std::string>;

}  // namespace

TEST(ControlStates, EachStateEnablesOrDisablesItsOwnSetAndNothingElse) {
  MainWindowSession s;
  s.UseImages({});
  CDADADADlg& w = s.Start();
  const Names closed = {"1002", "1001", "1004", "1003", "1095", "1096", "1013", "1012", "rt1112", "rt1121",
                        "rt1113", "rt1124", "rt1125", "rt1126", "rt1127", "1031", "1127"};
  struct Case {
    int state;
    bool enables;     // the state's set is enabled (else disabled)
    Names set;        // the controls the state changes
  } cases[] = {
      {2, false, closed},
      {3, true, {"1002", "1001", "1004", "1003", "1095", "1096", "1013", "1012", "rt1112", "rt1121", "rt1113",
                 "rt1124", "rt1125", "rt1126", "1031", "1127", "grid"}},
      {7, false, {"open", "1002", "1001", "1004", "1003", "1012", "1013", "1095", "1096", "rt1112", "rt1121",
                  "rt1113", "rt1124", "rt1125", "rt1126", "rt1127", "1014", "list", "grid", "1031", "1127"}},
      {10, true, {"open", "1002", "1001", "1004", "1096", "1095", "1013", "1012", "rt1124", "rt1125", "rt1126",
                  "1031", "1127"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // from the opposite of what the state sets, so that every control it touches shows
    SetAll(w, !c.enables);
    w.SetUIState(c.state);
    EXPECT_EQ(Where(w, c.enables), c.set);
    EXPECT_EQ(w.m_nUiState, c.state);
  }

  // state 0: Open enabled, then as state 2
  SetAll(w, true);
  w.SetUIState(0);
  EXPECT_EQ(Where(w, false), closed);
  SetAll(w, false);
  w.SetUIState(0);
  EXPECT_EQ(Where(w, true), Names{"open"});

  // a state not in the table changes nothing, not even the state kept
  SetAll(w, true);
  w.Button(1002)->setEnabled(false);
  w.SetUIState(5);
  EXPECT_EQ(Where(w, false), Names{"1002"});
  EXPECT_EQ(w.m_nUiState, 0);

  // 3 and 7 switch the sliders, the grid and the video view with them
  w.SetUIState(7);
  EXPECT_FALSE(w.PositionSlider()->IsSliderEnabled());
  EXPECT_FALSE(w.VolumeSlider()->IsSliderEnabled());
  EXPECT_FALSE(w.View(0)->isEnabled());
  w.SetUIState(3);
  EXPECT_TRUE(w.PositionSlider()->IsSliderEnabled());
  EXPECT_TRUE(w.VolumeSlider()->IsSliderEnabled());
  EXPECT_TRUE(w.View(0)->isEnabled());
  EXPECT_TRUE(w.Grid()->isEnabled());
}

TEST(ControlStates, ClosingTheSourceLeavesOpenAsTheOnlyTransportControl) {
  MainWindowSession s;
  s.UseImages({s.MakeCard("close.img", "--recordings 3")});
  CDADADADlg& w = s.Start();
  ASSERT_EQ(w.Grid()->GetRowCount(), 4);
  ASSERT_TRUE(w.Button(IDC_PLAY)->isEnabled());
  w.OnBnClickedPlay();
  w.OnBnClickedFast();
  ASSERT_EQ(w.m_nSpeedCode, 2);

  w.CloseSource();
  EXPECT_EQ(w.Grid()->GetRowCount(), 1);  // the header row only
  EXPECT_EQ(w.FileList()->GetItemCount(), 0);
  EXPECT_EQ(w.PositionSlider()->GetRangeMin(), 0);
  EXPECT_EQ(w.PositionSlider()->GetRangeMax(), 1);
  EXPECT_EQ(w.PositionSlider()->GetPos(), 0);
  EXPECT_TRUE(w.m_bPaused);
  EXPECT_EQ(w.m_nSpeedCode, 1);
  EXPECT_EQ(w.m_strSpeedText, "");
  EXPECT_FALSE(w.TimerRunning(kTimerForward));
  EXPECT_EQ(w.m_nUiState, 2);
  EXPECT_EQ(w.m_strCardDrive, "");
  EXPECT_FALSE(w.Progress()->isVisible());
  EXPECT_TRUE(w.Button(IDC_OPEN)->isEnabled());
  for (int id : {IDC_PLAY, IDC_STOP, IDC_SNAPSHOT, IDC_SAVE, IDC_BACKWARD, IDC_FORWARD, IDC_PREVIOUS, IDC_NEXT,
                 IDC_SLOW, IDC_FRAME_BACK})
    EXPECT_FALSE(w.Button(id)->isEnabled()) << id;
  EXPECT_TRUE(w.InfoView()->dateText.isEmpty());
  // commands without a source do nothing
  w.OnBnClickedPlay();
  w.OnBnClickedFast();
  EXPECT_TRUE(w.m_bPaused);
  EXPECT_EQ(w.m_nSpeedCode, 1);
}

TEST(ControlStates, JobFeedbackProgressFailuresAndRepairDone) {
  MainWindowSession s;
  s.UseImages({s.MakeCard("jobs.img", "--recordings 2")});
  CDADADADlg& w = s.Start();

  // the bar never passes 100, however the steps add up
  w.SetUIState(7);
  w.m_bFirstProgress = true;
  w.m_dJobProgress = 0;
  w.m_dJobStep = 0.3;
  std::vector<int> positions;
  for (int i = 0; i < 5; ++i) {
    w.OnJobProgress();
    positions.push_back(w.Progress()->GetPos());
  }
  EXPECT_EQ(positions, (std::vector<int>{30, 60, 90, 90, 90}));
  EXPECT_TRUE(w.Progress()->isVisible());
  EXPECT_FALSE(w.m_bFirstProgress);
  for (int id : {IDC_MINIMISE, IDC_EXIT, IDC_VIEW_SIZE}) EXPECT_FALSE(w.Button(id)->isEnabled()) << id;

  // a KML job of two groups reports 1 + 2 times at 1/4: its last report, that of its last group, is its
  // end and the bar's
  positions.clear();
  w.m_dJobProgress = 0;
  w.m_dJobStep = 0.25;
  w.m_nJobReportsToEnd = 3;
  w.m_nJobReports = 0;
  for (int i = 0; i < 3; ++i) {
    w.OnJobProgress();
    positions.push_back(w.Progress()->GetPos());
  }
  EXPECT_EQ(positions, (std::vector<int>{25, 50, 100}));
  w.m_nJobReportsToEnd = 0;

  // other failure codes show nothing and leave the job's controls as they are
  for (int code : {-12, -1, 0}) {
    w.OnJobFailed(code);
    EXPECT_TRUE(s.boxes.empty()) << code;
    EXPECT_FALSE(w.Button(IDC_OPEN)->isEnabled()) << code;
    EXPECT_TRUE(w.Progress()->isVisible()) << code;
  }
  struct Failure {
    int code;
    const char* text;
  } failures[] = {
      {-9, "Please make sure your SD Card is UNLocked !!"},
      {-10, "Initialization failed.\n\nPossibly display resolution too low."},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.code);
    s.boxes.clear();
    w.SetUIState(7);
    w.m_bJobRunning = true;
    w.m_dJobProgress = 50;
    w.State().m_pJobRequests.assign(2, GroupJobRequest{});
    w.OnJobFailed(f.code);
    EXPECT_EQ(s.boxes, (std::vector<std::string>{f.text}));
    EXPECT_EQ(w.m_nUiState, 3);
    for (int id : {IDC_OPEN, IDC_TOOLBOX, IDC_PLAY, IDC_MINIMISE, IDC_EXIT, IDC_VIEW_SIZE})
      EXPECT_TRUE(w.Button(id)->isEnabled()) << id;
    EXPECT_TRUE(w.FileList()->isEnabled());
    EXPECT_TRUE(w.Grid()->isEnabled());
    EXPECT_FALSE(w.Progress()->isVisible());
    EXPECT_EQ(w.Progress()->GetPos(), 0);
    EXPECT_FALSE(w.m_bJobRunning);
    EXPECT_TRUE(w.State().m_pJobRequests.empty());
  }

  // a KML document not written: its name in the box, then the job ends as a finished one
  s.boxes.clear();
  w.SetUIState(7);
  w.m_bJobRunning = true;
  w.m_bKmlMode = true;
  w.State().m_pJobRequests.assign(1, GroupJobRequest{});
  const std::string document = "/backup/G2026-03-14-09-30-00.kml";
  w.OnJobFailed(kJobKmlNotWritten, &document);
  EXPECT_EQ(s.boxes, (std::vector<std::string>{"The KML file could not be written:\n" + document}));
  EXPECT_FALSE(w.m_bJobRunning);
  EXPECT_FALSE(w.m_bKmlMode);
  EXPECT_TRUE(w.Button(IDC_OPEN)->isEnabled());

  // repair done: the box unless the caller asked for quiet, which lasts one message
  s.boxes.clear();
  w.m_nRepairQuiet = 1;
  w.OnRepairDone();
  EXPECT_TRUE(s.boxes.empty());
  w.OnRepairDone();
  EXPECT_EQ(s.boxes, (std::vector<std::string>{"Repair complete!!"}));
}
