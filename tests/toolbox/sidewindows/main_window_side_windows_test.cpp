// The side windows as the main window runs them: made at its initialisation over a page that records
// what it is told and a connectivity checker against a local server, switched, docked in each view
// mode, fed fixes and G-sensor data, and the GPS labels, indicator and heading that follow.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <chrono>
#include <fstream>
#include <thread>

#include "controls/dialog/Window.h"
#include "controls/message/QtMessageTarget.h"
#include "controls/skin/CVxSkinButton.h"
#include "controls/slider/CBitmapSlider.h"
#include "controls/static/CInfoView.h"
#include "controls/support/GuiTest.h"
#include "engine/ctrl/EngineMessages.h"
#include "platform/Message.h"
#include "toolbox/CFormatDlg.h"
#include "toolbox/gsensor/CGSensor.h"
#include "toolbox/hosts/FakeMapPage.h"
#include "toolbox/net/NetSettings.h"
#include "toolbox/net/UpdateCheck.h"
#include "toolbox/support/LocalHttpServer.h"
#include "toolbox/support/ScopedEnv.h"
#include "viewer/grid/CGridCtrl.h"
#include "viewer/layout/CObjLayoutBase.h"
#include "viewer/main/MainWindowSession.h"

using namespace viewer;
using sidetest::FakeMapPage;

namespace {

std::unique_ptr<toolbox::CInetConnectionAsync> Checker(const std::string& base) {
  auto checker = std::make_unique<toolbox::CInetConnectionAsync>(base + "/", 5);
  for (int i = 0; i < 1000 && checker->Tests() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return checker;
}

_GpsValEntry Fix(uint32_t frame, double latitude, double longitude, double speed, double course = 90) {
  _GpsValEntry fix;
  fix.time = frame;
  fix.valid = 1;
  fix.latitude = latitude;
  fix.longitude = longitude;
  fix.speed = speed;
  fix.course = course;
  return fix;
}

_GpsValEntry NoFix(uint32_t frame) {
  _GpsValEntry fix;
  fix.time = frame;
  return fix;
}

struct Box {
  int left, top, right, bottom;
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}
Box BoxOf(const QWidget* w) { return {w->x(), w->y(), w->x() + w->width(), w->y() + w->height()}; }

class SideWindowsFromMain : public ::testing::Test {
 protected:
  void SetUp() override { env_.ClearProxies(); }

  // Starts the main window with its map window over a recording page, online or not, and the
  // settings file given (the update server among them).
  CDADADADlg& Start(bool online, const std::string& settings = "") {
    {
      std::ofstream ini(s_.dir.File("Default_Folder.ini"));
      ini << settings;
    }
    s_.UseImages({});
    s_.window = std::make_unique<CDADADADlg>();
    const std::string base = online ? server_.Base() : testnet::UnreachableBase();
    s_.window->SetMapWindowOptions([this, base] {
      toolbox::CGoogleMapDlg::Options options;
      auto page = std::make_unique<FakeMapPage>();
      page_ = page.get();
      options.page = std::move(page);
      options.checker = Checker(base);
      options.settingsPath = s_.dir.File("Default_Folder.ini");
      return options;
    });
    s_.window->OnInitDialog();
    s_.window->show();
    return *s_.window;
  }

  // Drops recordings made by mkcard on the window (one group each when their starts lie apart).
  void OpenRecordings(CDADADADlg& w, int count) {
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
      std::string path = s_.dir.File("r" + std::to_string(i) + ".avi");
      std::string command = std::string(KRB_TOOLS_DIR) + "/mkcard avi " + path + " --frames 300 --size 64x48 >/dev/null";
      ASSERT_EQ(std::system(command.c_str()), 0);
      files.push_back(path);
    }
    w.OnDropFiles(files);
    ASSERT_GE(w.Grid()->GetRowCount(), 2);
  }

  testnet::ScopedEnv env_;
  testnet::LocalHttpServer server_{[](const testnet::HttpRequest& request) {
    if (request.target == toolbox::kVersionTextPath) return testnet::HttpResponse{200, "text/plain", "VER:1.2.0\r\n"};
    return testnet::HttpResponse{};
  }};
  viewertest::MainWindowSession s_;
  FakeMapPage* page_ = nullptr;
};

}  // namespace

TEST_F(SideWindowsFromMain, TheInitialisationMakesBothWindowsSwitchesTheMapOnAndDocksThem) {
  CDADADADlg& w = Start(true);
  toolbox::CGoogleMapDlg* map = w.MapWindow();
  ASSERT_NE(map, nullptr);
  ASSERT_NE(w.GSensorWindow(), nullptr);
  EXPECT_EQ(page_->loads, 1);
  EXPECT_EQ(page_->url, "res://krbviewer/167");  // the first map choice, whatever the settings say
  // ShowInfo was 0: the start's one toggle switched the map on, in view mode 2 with its panel
  EXPECT_EQ(w.m_nShowInfo, 5);
  EXPECT_TRUE(map->MapPanelOn());
  EXPECT_TRUE(w.MapPanelOn());
  // both docked as children where the layout puts them beside and under the view
  EXPECT_EQ(map->parentWidget(), &w);
  EXPECT_FALSE(HasSizingFrame(map));
  EXPECT_EQ(BoxOf(map), (Box{645, 32, 929, 316}));
  EXPECT_EQ(w.GSensorWindow()->parentWidget(), &w);
  EXPECT_EQ(BoxOf(w.GSensorWindow()), (Box{6, 403, 643, 467}));
  // no recording with fixes: the map stays hidden behind the offline picture
  EXPECT_TRUE(map->Offline());
  EXPECT_FALSE(map->isVisible());
}

TEST_F(SideWindowsFromMain, OnceTheMapWasOnTheMapCommandOnlyHidesIt) {
  CDADADADlg& w = Start(true);
  toolbox::CGoogleMapDlg* map = w.MapWindow();
  ASSERT_TRUE(map->MapPanelOn());
  w.OnGoogleMap();
  EXPECT_EQ(w.m_nShowInfo, 0);
  EXPECT_FALSE(map->isVisible());
  EXPECT_TRUE(map->Offline());
  EXPECT_FALSE(map->ShownMark());
  EXPECT_EQ(w.Layout().map.IsEnabled(), 0);
  EXPECT_EQ(w.Button(IDC_MAP_BUTTON)->toolTip().toStdString(), "Map ON");
  w.OnGoogleMap();
  EXPECT_EQ(w.m_nShowInfo, 0);
  EXPECT_EQ(w.Layout().map.IsEnabled(), 0);
  // the tool box's map switch shows it again
  w.ShowGoogleMap(5);
  EXPECT_EQ(w.m_nShowInfo, 5);
  EXPECT_EQ(w.Layout().map.IsEnabled(), 1);
  // the tool box's show-info switch changes the state only, not the window
  w.SetShowInfo(0);
  EXPECT_EQ(w.m_nShowInfo, 0);
  EXPECT_EQ(w.Layout().map.IsEnabled(), 1);
  EXPECT_EQ(page_->loads, 1);
}

TEST_F(SideWindowsFromMain, DockingAndFloatingInEachViewMode) {
  CDADADADlg& w = Start(true);
  toolbox::CGoogleMapDlg* map = w.MapWindow();
  // makes the map a floating tool window again, as it was made
  auto float_ = [&] {
    const QPoint place = map->mapToGlobal(QPoint(0, 0));
    map->setParent(&w, Qt::Tool);
    SetSizingFrame(map, true);
    map->move(place);
    map->show();
  };
  auto toggle = [&] {
    return platform::SendMessage(controls::TargetOf(&w), WM_TOGGLE_SIDE_WINDOW, toolbox::IDD_GOOGLEMAP, 0, {}).value_or(-1);
  };

  w.OnViewSizeChange(1);
  EXPECT_EQ(map->parentWidget(), &w);
  EXPECT_FALSE(map->isWindow());
  EXPECT_EQ(BoxOf(map), (Box{857, 32, 1141, 316}));
  EXPECT_EQ(BoxOf(w.GSensorWindow()), (Box{5, 523, 855, 587}));
  guitest::SaveScreenshot(guitest::Grab(&w), "side-windows-mode1");

  // view mode 0 hides both; the map's place is the lower right
  w.OnViewSizeChange(0);
  EXPECT_FALSE(map->isVisible());
  EXPECT_FALSE(w.GSensorWindow()->isVisible());
  // a floating map stays floating there: its double click does nothing in view mode 0
  float_();
  EXPECT_EQ(toggle(), 0);
  EXPECT_TRUE(map->isWindow());
  EXPECT_TRUE(HasSizingFrame(map));
  w.Relayout(true);
  EXPECT_TRUE(map->isWindow());

  // in view mode 2 the layout docks it again, into its place beside the view
  w.OnViewSizeChange(2);
  EXPECT_FALSE(map->isWindow());
  EXPECT_EQ(BoxOf(map), (Box{645, 32, 929, 316}));
  EXPECT_TRUE(w.GSensorWindow()->isVisible());
  EXPECT_EQ(BoxOf(w.GSensorWindow()), (Box{6, 403, 643, 467}));
  guitest::SaveScreenshot(guitest::Grab(&w), "side-windows-mode2");

  // floating in view mode 2: its double click docks it into the layout's place
  float_();
  map->move(w.mapToGlobal(QPoint(300, 200)));
  EXPECT_EQ(toggle(), 0);
  EXPECT_FALSE(map->isWindow());
  EXPECT_EQ(w.Layout().map.DockMark(), 0);
  EXPECT_EQ(BoxOf(map), (Box{645, 32, 929, 316}));
  // docked: a double click keeps it where it stands
  EXPECT_EQ(toggle(), 0);
  EXPECT_EQ(w.Layout().map.DockMark(), 1);
  EXPECT_FALSE(map->isWindow());

  // view mode 1 with the same dock: the page was never loaded again
  w.Layout().map.SetDockMark(0);
  w.OnViewSizeChange(1);
  EXPECT_EQ(BoxOf(map), (Box{857, 32, 1141, 316}));
  EXPECT_EQ(page_->loads, 1);
  EXPECT_EQ(map->Page(), page_);
}

TEST_F(SideWindowsFromMain, TheGraphSwitchesOffAndOnWithItsKeptSamples) {
  CDADADADlg& w = Start(false);
  OpenRecordings(w, 1);
  ASSERT_TRUE(guitest::ProcessUntil([&] { return w.GSensorWindow() && w.GSensorWindow()->IsDataReady(); }));
  const int drawn = w.GSensorWindow()->Model().LoadedCount();
  ASSERT_GT(drawn, 0);
  EXPECT_EQ(w.m_gsensorSamples.size() * GSENSOR_VALENTRY::kSize, size_t(w.m_gsensorInfo.byteSize));

  w.OnGSensor();
  EXPECT_EQ(w.GSensorWindow(), nullptr);
  EXPECT_EQ(w.Layout().gsensor.IsEnabled(), 0);
  EXPECT_EQ(w.Button(IDC_GRAPH_BUTTON)->toolTip().toStdString(), "Acceleration graph ON");
  w.OnGSensor();
  ASSERT_NE(w.GSensorWindow(), nullptr);
  EXPECT_EQ(w.GSensorWindow()->Model().LoadedCount(), drawn);  // made again from the kept copy
  EXPECT_TRUE(w.GSensorWindow()->IsDataReady());
  EXPECT_EQ(BoxOf(w.GSensorWindow()), (Box{6, 403, 643, 467}));

  // the graph's close button is the graph command
  w.GSensorWindow()->close();
  EXPECT_EQ(w.GSensorWindow(), nullptr);
}

TEST_F(SideWindowsFromMain, GSensorMessagesKeepOwnedCopiesBoundedByTheDescription) {
  CDADADADlg& w = Start(false);
  OpenRecordings(w, 1);
  ASSERT_TRUE(guitest::ProcessUntil([&] { return w.GSensorWindow()->IsDataReady(); }));
  auto post = [&](uint32_t id, std::unique_ptr<platform::MessagePayload> payload) {
    platform::SendMessage(controls::TargetOf(&w), id, 0, 0, {}, std::move(payload));
  };
  // a description of two samples and an array of five: two are kept
  GSENSOR_INFO two;
  two.byteSize = 2 * GSENSOR_VALENTRY::kSize;
  post(WM_GSENSOR_INFO, platform::MakePayload(two));
  post(WM_GSENSOR_DATA, platform::MakePayload(std::vector<GSENSOR_VALENTRY>(5)));
  EXPECT_EQ(w.m_gsensorSamples.size(), 2u);
  // an array shorter than its description: only what came is kept
  GSENSOR_INFO many;
  many.byteSize = 100 * GSENSOR_VALENTRY::kSize;
  post(WM_GSENSOR_INFO, platform::MakePayload(many));
  post(WM_GSENSOR_DATA, platform::MakePayload(std::vector<GSENSOR_VALENTRY>(3)));
  EXPECT_EQ(w.m_gsensorSamples.size(), 3u);
  // no data: the graph is empty at once and ready
  post(WM_GSENSOR_INFO, platform::MakePayload(GSENSOR_INFO{}));
  EXPECT_EQ(w.GSensorWindow()->Model().LoadedCount(), 0);
  EXPECT_TRUE(w.GSensorWindow()->IsDataReady());
  EXPECT_TRUE(w.m_bGraphDataReady);
}

TEST_F(SideWindowsFromMain, ViewChangesWaitForTheGraphsData) {
  CDADADADlg& w = Start(false);
  w.GSensorWindow()->ResetDataReady();
  w.m_bGraphDataReady = false;
  w.OnChannelCh1();
  EXPECT_EQ(w.m_nViewMode, 2);
  w.OnGSensorInfo(GSENSOR_INFO{});  // no data: both parts ready
  w.OnChannelCh1();
  EXPECT_EQ(w.m_nViewMode, 1);
}

TEST_F(SideWindowsFromMain, GpsTexts) {
  CDADADADlg& w = Start(false);
  struct Case {
    const char* name;
    _GpsValEntry fix;
    int unit;
    const char* longitude;
    const char* latitude;
    const char* speed;
    const char* infoSpeed;
  };
  const Case cases[] = {
      {"east and north", Fix(1, 35.6812, 139.7671, 12.34), 0, "139.7671 E      ", "35.6812 N        ", "12.3      ", "012"},
      {"west and south keep their sign", Fix(1, -33.8688, -70.6693, 0), 0, "-70.6693 W      ", "-33.8688 S        ",
       "0.0      ", "000"},
      {"longitude 0 is no longitude", Fix(1, 51.4779, 0.0, 5), 0, "-", "51.4779 N        ", "5.0      ", "005"},
      {"100 km/h in miles", Fix(1, 1, 1, 100), 1, "1.0000 E      ", "1.0000 N        ", "62.1      ", "062"},
      {"no fix", NoFix(1), 0, "-", "-", "-", "000"},
  };
  for (const Case& c : cases) {
    w.m_nSpeedUnit = c.unit;
    w.ShowGPSText(c.fix);
    EXPECT_EQ(w.GpsLabel(0).Text(), c.longitude) << c.name;
    EXPECT_EQ(w.GpsLabel(1).Text(), c.latitude) << c.name;
    EXPECT_EQ(w.GpsLabel(2).Text(), c.speed) << c.name;
    EXPECT_EQ(w.InfoView()->speedText.toStdString(), c.infoSpeed) << c.name;
  }
  // 1000 km/h leaves both speed texts as they were
  w.m_nSpeedUnit = 0;
  w.ShowGPSText(Fix(1, 1, 1, 42));
  w.ShowGPSText(Fix(1, 1, 1, 1000));
  EXPECT_EQ(w.GpsLabel(2).Text(), "42.0      ");
  EXPECT_EQ(w.InfoView()->speedText.toStdString(), "042");
  // a valid fix starts the indicator's time-out
  EXPECT_TRUE(w.TimerRunning(kTimerGpsTimeout));
}

TEST_F(SideWindowsFromMain, TheIndicatorLightsOnlyWithRecordingsAndTheMapOn) {
  CDADADADlg& w = Start(false);
  // no recordings: never lit
  w.ShowGPSText(Fix(1, 10, 10, 10));
  EXPECT_FALSE(w.GpsIndicatorOn());
  OpenRecordings(w, 1);
  w.ShowGPSText(Fix(1, 10, 10, 10));
  EXPECT_TRUE(w.GpsIndicatorOn());
  EXPECT_EQ(w.GpsLabel(0).Color(), 0x0080FFu);
  w.ShowGPSText(NoFix(2));
  EXPECT_FALSE(w.GpsIndicatorOn());
  EXPECT_EQ(w.GpsLabel(0).Color(), 0x404040u);
  // with the map switched off the indicator never lights
  w.SetShowInfo(0);
  w.ShowGPSText(Fix(1, 10, 10, 10));
  EXPECT_FALSE(w.GpsIndicatorOn());
}

TEST_F(SideWindowsFromMain, FixesWithTheMapOffChangeNoTextButTheMapStillFollowsOnline) {
  CDADADADlg& w = Start(true);
  OpenRecordings(w, 1);
  guitest::ProcessPending();
  ASSERT_TRUE(w.MapWindow()->JS2C_ConnectTest());
  w.OnGoogleMap();  // off
  ASSERT_EQ(w.m_nShowInfo, 0);
  w.ShowGPSText(NoFix(0));
  const std::string before = w.GpsLabel(0).Text();
  w.OnGPSData(Fix(3, 48.8584, 2.2945, 20));
  EXPECT_EQ(w.GpsLabel(0).Text(), before);
  EXPECT_FALSE(w.GpsIndicatorOn());
  EXPECT_EQ(w.MapWindow()->Fields().map_x, 2.2945);
  EXPECT_EQ(w.MapWindow()->Fields().map_y, 48.8584);
  EXPECT_EQ(w.m_gpsFix.latitude, 48.8584);

  // switched on, the texts follow
  w.ShowGoogleMap(5);
  w.OnGPSData(Fix(4, 48.8584, 2.2945, 20));
  EXPECT_EQ(w.GpsLabel(0).Text(), "2.2945 E      ");
}

TEST_F(SideWindowsFromMain, OfflineTheTextsFollowButTheMapsFieldsDoNot) {
  CDADADADlg& w = Start(false);
  OpenRecordings(w, 1);
  guitest::ProcessPending();
  const double x = w.MapWindow()->Fields().map_x;
  w.OnGPSData(Fix(3, 40.4, -3.7, 30));
  EXPECT_EQ(w.GpsLabel(0).Text(), "-3.7000 W      ");
  EXPECT_EQ(w.MapWindow()->Fields().map_x, x);
  // a fix that is no fix: the speed turns to "-" and the map stays offline
  w.m_nGpsRetry = 0;
  w.OnGPSData(NoFix(4));
  EXPECT_EQ(w.GpsLabel(2).Text(), "-");
  EXPECT_EQ(w.InfoView()->speedText.toStdString(), "000");
  EXPECT_TRUE(w.MapWindow()->Offline());
  EXPECT_EQ(w.m_nGpsRetry, 1);
}

TEST_F(SideWindowsFromMain, HeadingBySector) {
  CDADADADlg& w = Start(false);
  struct Case {
    double course;
    uint32_t bitmap;
  };
  const Case cases[] = {{0, 248},     {22.4, 248},  {22.5, 249},  {67.4, 249},  {67.5, 250},  {112.5, 251},
                        {157.5, 252}, {202.5, 253}, {247.5, 254}, {292.5, 255}, {337.4, 255}, {337.5, 248},
                        {360, 248},   {400, 248}};
  for (const Case& c : cases) {
    w.ShowHeading(Fix(0, 1, 1, 1, c.course));
    EXPECT_EQ(w.HeadingBitmap(), c.bitmap) << c.course;
  }
  w.ShowHeading(Fix(0, 1, 1, 1, 90));
  w.ShowHeading(Fix(0, 1, 1, 1, -10));  // a negative course leaves the picture
  EXPECT_EQ(w.HeadingBitmap(), 250u);
  w.ShowHeading(NoFix(0));
  EXPECT_EQ(w.HeadingBitmap(), 247u);
}

TEST_F(SideWindowsFromMain, ARecordingsFixesReachTheMapAndItsCrashMarkMovesPlayback) {
  CDADADADlg& w = Start(true);
  OpenRecordings(w, 2);
  toolbox::CGoogleMapDlg* map = w.MapWindow();
  // the page reports its map library: the refresh loads the current recording's fixes
  map->JS2C_OnInitHtml();
  EXPECT_TRUE(map->PageReady());
  EXPECT_TRUE(map->HasGpsData());
  EXPECT_TRUE(w.m_bHasGpsData);
  EXPECT_TRUE(w.Button(IDC_KML)->isEnabled());
  EXPECT_EQ(w.m_gpsFix.latitude, map->FirstFix().latitude);
  // the crash marks were handed to the page from the graph's samples
  bool cleared = false;
  for (const std::string& script : page_->scripts) cleared |= script.find("ClearCrashPos") != std::string::npos;
  EXPECT_TRUE(cleared);

  // a frame step puts the marker at that frame's fix
  page_->Take();
  w.SetFramePos(60);
  EXPECT_EQ(map->Fields().map_rel_jpg_num, 60u);
  bool marker = false;
  for (const std::string& script : page_->Take()) marker |= script.find("CreateMaker(false)") != std::string::npos;
  EXPECT_TRUE(marker);

  // the graph's cursor follows the position: the slider thumb's pixel and 9
  ASSERT_TRUE(guitest::ProcessUntil([&] { return w.GSensorWindow()->IsDataReady(); }));
  w.UpdateFramePos(120);
  EXPECT_EQ(toolbox::SharedGSensorState().cursorX, w.PositionSlider()->PosToPixel(120) + 9);
  EXPECT_GT(toolbox::SharedGSensorState().searchIndex, 0);

  // the page's crash mark moves playback to the second recording's frame; numbers outside are refused
  const int group = w.State().m_table[1].nGroup;
  map->JS2C_OnClickCrashPoint(group, 2, 90, 1, 1.5, 2.5, 10, 0);
  EXPECT_EQ(w.State().m_nCurFileRow, 2);
  EXPECT_EQ(w.State().m_nCurFrame, 90);
  map->JS2C_OnClickCrashPoint(group, 2, 100000, 1, 1.5, 2.5, 10, 0);
  map->JS2C_OnClickCrashPoint(group, 3, 10, 1, 1.5, 2.5, 10, 0);
  EXPECT_EQ(w.State().m_nCurFrame, 90);
  EXPECT_EQ(w.State().m_nCurFileRow, 2);
}

// Paused, no position message moves the graph's cursor: a move to another recording must put it
// against the slider's thumb itself, whichever way the window moves there.
TEST_F(SideWindowsFromMain, PausedTheGraphsCursorFollowsTheThumbToEachRecording) {
  CDADADADlg& w = Start(true);
  OpenRecordings(w, 3);
  controls::CBitmapSlider* slider = w.PositionSlider();
  toolbox::CGSensor* graph = w.GSensorWindow();
  ASSERT_TRUE(guitest::ProcessUntil([&] { return graph->IsDataReady(); }));
  ASSERT_TRUE(w.m_bPaused);
  const int thumbAtStart = slider->PosToPixel(0) + 9;

  struct Move {
    const char* name;
    int row;  // where the window is before, sought while paused
    void (*move)(CDADADADlg&);
    int to;
  } moves[] = {
      {"Next", 1, [](CDADADADlg& d) { d.OnBnClickedNext(); }, 2},
      {"Previous", 3, [](CDADADADlg& d) { d.OnBnClickedPrev(); }, 2},
      {"a click into the grid", 1,
       [](CDADADADlg& d) {
         d.Grid()->SetFocusCell(3, 1);
         d.OnLButtonDownGrid();
       },
       3},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.name);
    const int group = w.State().m_table[size_t(m.row - 1)].nGroup;
    w.MoveToFilePos(group, m.row, 0);
    ASSERT_TRUE(guitest::ProcessUntil([&] { return graph->IsDataReady() && w.State().m_nCurFileRow == m.row; }));
    ASSERT_EQ(w.MoveToFilePos(group, m.row, 240), 1);
    guitest::ProcessPending();
    ASSERT_TRUE(w.m_bPaused);
    ASSERT_EQ(toolbox::SharedGSensorState().cursorX, slider->PosToPixel(240) + 9);

    m.move(w);
    ASSERT_TRUE(guitest::ProcessUntil([&] { return graph->IsDataReady() && w.State().m_nCurFileRow == m.to; }));
    guitest::ProcessPending();
    EXPECT_TRUE(w.m_bPaused);
    EXPECT_EQ(slider->GetPos(), 0);
    EXPECT_EQ(toolbox::SharedGSensorState().cursorX, thumbAtStart);
    EXPECT_EQ(w.GraphCursorX(), thumbAtStart);
  }
}

TEST_F(SideWindowsFromMain, TheUpdateCheckRunsOnceOnTheMapsCheckerAndAsksOnTheUiThread) {
  CDADADADlg& w = Start(true, "[Update]\r\nServer=" + server_.Base() + "\r\n");
  ASSERT_NE(w.UpdateCheck(), nullptr);
  ASSERT_TRUE(guitest::ProcessUntil([&] { return w.UpdateCheck()->Finished(); }));
  EXPECT_TRUE(w.UpdateCheck()->Offered());
  ASSERT_EQ(s_.boxes.size(), 1u);
  EXPECT_NE(s_.boxes[0].find("1.2.0"), std::string::npos);
}

TEST_F(SideWindowsFromMain, NoUpdateServerNoCheck) {
  CDADADADlg& w = Start(true);
  ASSERT_NE(w.UpdateCheck(), nullptr);
  EXPECT_FALSE(w.UpdateCheck()->Finished() && w.UpdateCheck()->Offered());
  guitest::ProcessPending();
  EXPECT_TRUE(s_.boxes.empty());
}

TEST_F(SideWindowsFromMain, TheToolBoxsCrashMarksLevelsAndMapChoiceReachTheSideWindows) {
  CDADADADlg& w = Start(true);
  OpenRecordings(w, 1);
  ASSERT_TRUE(guitest::ProcessUntil([&] { return w.GSensorWindow()->IsDataReady(); }));
  toolbox::CGoogleMapDlg* map = w.MapWindow();
  map->JS2C_OnInitHtml();
  w.SetFramePos(75);
  auto box = std::make_unique<toolbox::CFormatDlg>(w.State(), w);
  box->OnInitDialog();
  box->show();
  auto ran = [&](const char* script) {
    bool found = false;
    for (const std::string& text : page_->Take()) found |= text.find(script) != std::string::npos;
    return found;
  };
  page_->Take();

  // "X axis" switches the Y marks and the graph's Y curve; the marks are sent again, the frame kept
  qobject_cast<QAbstractButton*>(controls::GetDlgItem(box.get(), toolbox::CFormatDlg::IDC_MARK_X))->click();
  EXPECT_FALSE(toolbox::SharedGSensorState().showY);
  EXPECT_FALSE(w.MarkFlags().yAcceleration);
  EXPECT_FALSE(w.MarkFlags().yBraking);
  EXPECT_TRUE(w.MarkFlags().x);
  EXPECT_TRUE(ran("ClearCrashPos"));
  EXPECT_EQ(w.State().m_nCurFrame, 75);
  qobject_cast<QAbstractButton*>(controls::GetDlgItem(box.get(), toolbox::CFormatDlg::IDC_MARK_X))->click();
  EXPECT_TRUE(toolbox::SharedGSensorState().showY);
  EXPECT_TRUE(w.MarkFlags().yBraking);
  qobject_cast<QAbstractButton*>(controls::GetDlgItem(box.get(), toolbox::CFormatDlg::IDC_MARK_DRIVE_ASSIST))->click();
  EXPECT_EQ(w.MarkFlags().driveAssist, w.State().m_ShowDriveAssist != 0);

  // Apply reloads the GPS data and draws the track again
  box->OnApplyCrashLevel();
  EXPECT_TRUE(ran("Createline()"));

  // the map choice is stored; the window keeps the page it was made with
  auto* choice = qobject_cast<QComboBox*>(controls::GetDlgItem(box.get(), toolbox::CFormatDlg::IDC_MAP_BOX));
  ASSERT_NE(choice, nullptr);
  ASSERT_GT(choice->count(), 1);
  choice->setCurrentIndex(1);
  box->OnMapSelect();
  EXPECT_EQ(w.State().m_settings.mapChoice, 1);
  EXPECT_EQ(page_->loads, 1);
}
