#include "toolbox/map/CGoogleMapDlg.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QTest>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "controls/support/GuiTest.h"
#include "engine/ctrl/EngineMessages.h"
#include "fixtures/TempDir.h"
#include "toolbox/hosts/FakeMapPage.h"
#include "toolbox/hosts/RecordingRig.h"
#include "toolbox/hosts/TestHost.h"
#include "toolbox/map/MapBridge.h"
#include "toolbox/support/LocalHttpServer.h"
#include "toolbox/support/ScopedEnv.h"

using namespace toolbox;
using sidetest::FakeMapPage;
using sidetest::TestHost;

namespace {

// A checker that has made its first test against a server that is there (online) or not.
std::unique_ptr<CInetConnectionAsync> Checker(const std::string& base) {
  auto checker = std::make_unique<CInetConnectionAsync>(base + "/", 5);
  for (int i = 0; i < 1000 && checker->Tests() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return checker;
}

class MapWindow : public ::testing::Test {
 protected:
  void SetUp() override { env_.ClearProxies(); }

  // A map window over a fake page, online or not, with a settings file of its own.
  std::unique_ptr<CGoogleMapDlg> Make(bool online, int mapChoice = 0) {
    CGoogleMapDlg::Options options;
    auto page = std::make_unique<FakeMapPage>();
    page_ = page.get();
    options.page = std::move(page);
    options.checker = Checker(online ? server_.Base() : testnet::UnreachableBase());
    options.settingsPath = dir_.File("Default_Folder.ini");
    auto map = std::make_unique<CGoogleMapDlg>(&host_, &host_, 0, mapChoice, std::move(options));
    host_.map = map.get();
    return map;
  }

  testnet::ScopedEnv env_;
  testnet::LocalHttpServer server_{[](const testnet::HttpRequest&) { return testnet::HttpResponse{}; }};
  fixtures::TempDir dir_;
  TestHost host_;
  FakeMapPage* page_ = nullptr;
};

}  // namespace

TEST_F(MapWindow, StartsWithoutAPositionAndShowsTheChosenPage) {
  {
    std::ofstream ini(dir_.File("Default_Folder.ini"));
    ini << "[GoogleMap]\r\nShowInfo=5\r\n";
  }
  auto map = Make(false);
  EXPECT_EQ(map->Fields().map_x, 1000.0);
  EXPECT_EQ(map->Fields().start_lng, 1000.0);
  EXPECT_EQ(map->Fields().map_status, "init");
  EXPECT_EQ(map->Fields().map_showInfo, 5);  // from the settings file, not the argument
  EXPECT_EQ(map->Fields().m_language, 1033u);
  EXPECT_TRUE(map->Offline());
  EXPECT_EQ(map->windowTitle(), "Google Map");
  map->OnInitDialog();
  EXPECT_EQ(page_->url, "res://krbviewer/167");
  auto other = Make(false, 1);
  other->OnInitDialog();
  EXPECT_EQ(page_->url, "res://krbviewer/243");
}

TEST_F(MapWindow, OfflineNoFixesAreReadAndTheMainWindowIsNotTold) {
  sidetest::RecordingRig rig(std::vector<sidetest::RecordingSpec>(1));
  host_.player = rig.Player();
  host_.OneGroup(1, 300);
  host_.currentIndex = 1;
  auto map = Make(false);
  EXPECT_FALSE(map->JS2C_ConnectTest());
  EXPECT_FALSE(map->LoadGpsData(1, true));
  EXPECT_FALSE(map->LoadAttempted());
  EXPECT_TRUE(host_.gpsLoads.empty());
  EXPECT_TRUE(map->JS2C_GetGridData("1").empty());  // offline: nothing at all
}

TEST_F(MapWindow, ALoadReadsTheRecordingsFixesAndStartsTheTrackAtTheFirst) {
  sidetest::RecordingRig rig({sidetest::RecordingSpec{300, "NE"}, sidetest::RecordingSpec{300, "SW"}});
  ASSERT_EQ(rig.Listed(), 2);
  host_.player = rig.Player();
  host_.OneGroup(2, 300);
  host_.currentIndex = 1;
  host_.currentGroup = 1;
  auto map = Make(true);
  ASSERT_TRUE(map->JS2C_ConnectTest());
  ASSERT_TRUE(map->LoadGpsData(1, true));
  EXPECT_TRUE(map->LoadAttempted());
  EXPECT_EQ(host_.gpsLoads, std::vector<bool>{true});
  ASSERT_EQ(map->Track().List().size(), 10u);  // one fix a second
  EXPECT_TRUE(map->ShownMark());
  ASSERT_EQ(host_.currentFixes.size(), 1u);
  EXPECT_NEAR(std::fabs(host_.currentFixes[0].latitude), 52.52, 1e-6);
  EXPECT_EQ(map->Fields().start_lat, host_.currentFixes[0].latitude);
  EXPECT_EQ(map->Fields().map_x, host_.currentFixes[0].longitude);

  // one recording lies in the southern and western hemispheres (the list orders recordings of the
  // same start time as it finds them)
  const double first = map->Track().List()[0].latitude;
  ASSERT_TRUE(map->LoadGpsData(2, false));
  EXPECT_EQ(map->Track().List()[0].latitude, -first);
  EXPECT_EQ(map->Track().List()[0].longitude < 0, first > 0);

  // indexes from outside the table are not handed to the player
  EXPECT_FALSE(map->LoadGpsData(3, true));
  EXPECT_FALSE(map->LoadGpsData(0, true));
  EXPECT_FALSE(map->LoadGpsData(-7, true));
  EXPECT_EQ(host_.gpsLoads, (std::vector<bool>{true, true, false, false, false}));

  std::vector<double> grid = map->JS2C_GetGridData("1");
  ASSERT_EQ(grid.size(), 31u);  // ten triples and the count
  EXPECT_EQ(grid[2], 0);
  EXPECT_EQ(grid[5], 30);
  EXPECT_EQ(grid.back(), 10);
  for (const char* refused : {"0", "3", "-1", "abc", "99999999999999999999"})
    EXPECT_TRUE(map->JS2C_GetGridData(refused).empty()) << refused;
}

TEST_F(MapWindow, TheGroupTrackAndTheRecordingsPlaceInItGoToThePage) {
  sidetest::RecordingRig rig(std::vector<sidetest::RecordingSpec>(2));
  host_.player = rig.Player();
  host_.OneGroup(2, 300);
  host_.currentIndex = 2;
  host_.currentGroup = 1;
  auto map = Make(true);
  std::vector<double> former = map->JS2C_GetGPSData(true);
  // the first recording whole, then the second one's first fix at group frame 300, and the count 10
  ASSERT_EQ(former.size(), 3u * 11 + 1);
  EXPECT_EQ(former[3 * 10 + 2], 300);
  EXPECT_EQ(former.back(), 10);
  EXPECT_EQ(host_.hasGpsData, 1);
  EXPECT_EQ(map->JS2C_GetrecMidindx(), "2");
  EXPECT_EQ(map->JS2C_GetJpgNum(), "300");
  EXPECT_EQ(map->JS2C_GetRelJpgNum(), "0");

  page_->Take();
  map->SetGpsPosition(60, _GpsValEntry{60, 1, 1.5, 2.5, 30, 90}, 5);
  std::vector<std::string> scripts = page_->Take();
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_NE(scripts[0].find("\"map_jpg_num\":\"360\""), std::string::npos) << scripts[0];
  EXPECT_NE(scripts[0].find("\"map_status\":\"running\""), std::string::npos);
  EXPECT_NE(scripts[0].find("\"map_x\":\"2.5\""), std::string::npos);

  map->SetStatusSetMark();
  map->SetGpsPosition(0, _GpsValEntry{0, 1, 1.5, 2.5, 30, 90}, 5);
  EXPECT_EQ(map->Fields().map_status, "ready");
  EXPECT_EQ(map->Fields().map_x, 0);

  // a page that has gone elsewhere is reloaded by the map command, twice, instead of being written
  page_->Take();
  page_->url = "https://elsewhere.example/";
  map->SetGpsPosition(90, _GpsValEntry{90, 1, 1, 1, 1, 1}, 5);
  EXPECT_EQ(host_.googleMapCommands, 2);
  EXPECT_TRUE(page_->Take().empty());
}

TEST_F(MapWindow, TheMapIsShownOnlyWithItsPanelOnlineWithFixesAndTheShownMark) {
  sidetest::RecordingRig rig(std::vector<sidetest::RecordingSpec>(1));
  host_.player = rig.Player();
  host_.OneGroup(1, 300);
  host_.currentIndex = 1;
  host_.currentGroup = 1;
  auto map = Make(true);
  host_.show();
  map->UpdateMapWindow();
  EXPECT_FALSE(map->isVisible());  // the panel has never been on
  map->SetMapPanelOn();
  ASSERT_TRUE(map->LoadGpsData(1, true));
  map->SetOffline(false);
  map->UpdateMapWindow();
  EXPECT_TRUE(map->isVisible());
  EXPECT_EQ(host_.placeholder.back(), false);
  map->SetShownMark(false);
  map->UpdateMapWindow();
  EXPECT_FALSE(map->isVisible());
  EXPECT_EQ(host_.placeholder.back(), true);
  host_.viewMode = 0;  // the view mode's own change hides it there
  map->SetShownMark(true);
  size_t calls = host_.placeholder.size();
  map->UpdateMapWindow();
  EXPECT_FALSE(map->isVisible());
  EXPECT_EQ(host_.placeholder.size(), calls);

  // the page reports an invalid position: hidden, and the GPS indicator off
  host_.viewMode = 2;
  map->JS2C_OnInvalidPos(false);
  EXPECT_TRUE(map->Offline());
  EXPECT_EQ(host_.indicator, std::vector<bool>{false});
  map->JS2C_OnInvalidPos(true);
  EXPECT_TRUE(map->isVisible());
}

TEST_F(MapWindow, AfterASeekTheFixBeforeTheFrameIsShownFromWithinTheTable) {
  sidetest::RecordingRig rig(std::vector<sidetest::RecordingSpec>(1));
  host_.player = rig.Player();
  host_.OneGroup(1, 300);
  host_.currentIndex = 1;
  auto map = Make(true);
  ASSERT_TRUE(map->LoadGpsData(1, true));
  map->BuildFrameIndex(299);
  EXPECT_TRUE(map->ShowGpsInfoAt(65));  // the fix of frame 60
  ASSERT_EQ(host_.gpsTexts.size(), 1u);
  EXPECT_EQ(host_.gpsTexts[0].time, 60u);
  EXPECT_FALSE(map->ShowGpsInfoAt(5000));  // beyond the table
  EXPECT_FALSE(map->ShowGpsInfoAt(-10));
  EXPECT_FALSE(map->ShowGpsInfoAt(0));
  EXPECT_EQ(host_.gpsTexts.size(), 1u);
}

TEST_F(MapWindow, ACrashMarkMovesPlaybackOnlyToARecordingAndFrameOfTheTable) {
  host_.rows = {{4, 300}, {4, 300}, {5, 100}};
  host_.currentIndex = 1;
  host_.currentGroup = 4;
  auto map = Make(false);
  struct Case {
    int group, recording, frame;
  } refused[] = {{4, 0, 10}, {4, 4, 10}, {4, 1, -1}, {4, 1, 300}, {5, 1, 10}, {5, 3, 100}, {4, -2147483647, 0}};
  for (const Case& c : refused) map->JS2C_OnClickCrashPoint(c.group, c.recording, c.frame, 1, 1, 2, 3, 4);
  EXPECT_TRUE(host_.moves.empty());
  map->JS2C_OnClickCrashPoint(5, 3, 99, 1, 35.5, 139.5, 40, 180);
  ASSERT_EQ(host_.moves.size(), 1u);
  EXPECT_EQ(host_.moves[0].recording, 3);
  ASSERT_EQ(host_.gpsFixes.size(), 1u);
  EXPECT_EQ(host_.gpsFixes[0].time, 99u);
  EXPECT_EQ(host_.gpsFixes[0].valid, 1);
  EXPECT_EQ(host_.gpsFixes[0].latitude, 35.5);
  host_.moveSucceeds = false;
  map->JS2C_OnClickCrashPoint(4, 2, 10, 2, 35.5, 139.5, 40, 180);
  EXPECT_EQ(host_.gpsFixes.size(), 1u);  // the move failed: no fix shown
}

TEST_F(MapWindow, TheExternalObjectsTextsAndTheTrackRedraw) {
  guitest::ScopedStrings strings({{191, "Abrupt steering"}, {195, "Sudden descent"}, {194, "Sudden rise"},
                                  {259, "Emergency stop recording"}, {253, "coordinates"}});
  host_.currentIndex = 2;
  auto map = Make(false);
  EXPECT_EQ(map->JS2C_GetMarkName(0), "Abrupt steering");
  EXPECT_EQ(map->JS2C_GetMarkName(3), "Sudden descent");
  EXPECT_EQ(map->JS2C_GetMarkName(4), "Sudden rise");
  EXPECT_EQ(map->JS2C_GetMarkName(6), "Emergency stop recording");
  EXPECT_EQ(map->JS2C_GetMarkName(10), "");
  EXPECT_EQ(map->JS2C_GetMarkName(-1), "");
  EXPECT_EQ(map->JS2C_GetRcString(253), "coordinates");
  EXPECT_EQ(map->JS2C_GetRcString(-5), "");
  EXPECT_EQ(map->JS2C_GetData(), "\u4F60\u597D\u54C7\uFF01");
  EXPECT_EQ(map->JS2C_GetDataList(), (std::vector<std::string>{"hello", "world"}));

  page_->Take();
  map->DrawTrack(true, false);
  EXPECT_TRUE(page_->Take().empty());  // only while the map panel is on
  map->SetMapPanelOn();
  map->DrawTrack(true, false);
  EXPECT_EQ(page_->Take(), (std::vector<std::string>{"Createline()", "CreateGridLine(2, true, false)"}));
  EXPECT_EQ(map->JS2C_GetRelJpgNum(), "-1");
  map->CallScript("ClearCrashPos");
  map->CallScript("alert(1)");
  EXPECT_EQ(page_->Take(), std::vector<std::string>{"if (typeof ClearCrashPos === 'function') ClearCrashPos();"});

  map->JS2C_OnInitHtml();
  EXPECT_TRUE(map->PageReady());
  ASSERT_EQ(host_.refreshes.size(), 1u);
  EXPECT_TRUE(host_.refreshes[0].startsAtBeginning && host_.refreshes[0].drawTracks && host_.refreshes[0].reloadGps);
  EXPECT_FALSE(host_.refreshes[0].freePosition);
}

TEST_F(MapWindow, OfflineTheConnectionTestTakesTheShownMapAway) {
  auto map = Make(false);
  map->SetShownMark(true);
  map->SetOffline(false);
  EXPECT_FALSE(map->JS2C_ConnectTest());
  EXPECT_TRUE(map->Offline());
  EXPECT_FALSE(map->ShownMark());
}

TEST_F(MapWindow, ClosingEscapeAndDoubleClicksGoToTheMainWindow) {
  host_.show();
  auto map = Make(false);
  map->show();
  QCloseEvent close;
  QCoreApplication::sendEvent(map.get(), &close);
  EXPECT_FALSE(close.isAccepted());
  EXPECT_TRUE(map->isVisible());  // neither destroyed nor hidden by itself
  QTest::mouseDClick(map.get(), Qt::LeftButton);
  ASSERT_EQ(host_.MessageIds(), (std::vector<uint32_t>{WM_MAP_CLOSED, WM_TOGGLE_SIDE_WINDOW}));
  EXPECT_EQ(host_.messages[1].wParam, uintptr_t(IDD_GOOGLEMAP));
  EXPECT_TRUE(host_.messages[0].IsSent());
  map->activateWindow();
  QTest::keyClick(map.get(), Qt::Key_Escape);
  EXPECT_EQ(host_.showGoogleMap, std::vector<int>{0});
  // floating, the map window keeps its size
  EXPECT_EQ(map->minimumSize(), map->maximumSize());
  map->setParent(&host_, Qt::Widget);  // docked
  map->KeepFloatingSize();
  EXPECT_NE(map->minimumSize(), map->maximumSize());
}

TEST_F(MapWindow, TheBridgeAnswersOnlyWhileThePageIsOurs) {
  host_.rows = {{1, 300}};
  auto map = Make(false);
  map->OnInitDialog();
  ASSERT_NE(page_->bridge, nullptr);
  guitest::ScopedStrings strings({{253, "coordinates"}});
  EXPECT_EQ(page_->bridge->JS2C_GetRcString(253).toString(), "coordinates");
  EXPECT_EQ(page_->bridge->JS2C_GetGridData("1").toList().size(), 0);  // offline: an empty answer
  page_->url = "http://127.0.0.1:9/page.html";
  EXPECT_FALSE(page_->bridge->JS2C_GetRcString(253).isValid());
  EXPECT_FALSE(page_->bridge->JS2C_ConnectTest().isValid());
  page_->bridge->JS2C_OnClickCrashPoint(1, 1, 10, 1, 1, 1, 1, 1);
  page_->bridge->JS2C_OnInitHtml();
  EXPECT_TRUE(host_.moves.empty());
  EXPECT_FALSE(map->PageReady());
}
