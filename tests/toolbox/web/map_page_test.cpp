// The map page's protocol in the web engine: the map window over page 167 with a map adapter that
// records what the page asks of it, fed a mkcard recording's fixes and positions as the main window
// feeds them.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>
#include <QWebEngineProfile>
#include <chrono>
#include <thread>

#include "storage/cardwriter/UiServices.h"
#include "toolbox/core/MapFields.h"
#include "toolbox/hosts/RecordingRig.h"
#include "toolbox/hosts/TestHost.h"
#include "toolbox/map/CGoogleMapDlg.h"
#include "toolbox/map/MapScheme.h"
#include "toolbox/map/WebMapPage.h"
#include "toolbox/support/LocalHttpServer.h"
#include "toolbox/support/ScopedEnv.h"
#include "toolbox/web/WebTest.h"

using namespace toolbox;
using sidetest::TestHost;
using webtest::CallsOf;
using webtest::StubCalls;

namespace {

std::unique_ptr<CInetConnectionAsync> OnlineChecker(const std::string& base) {
  auto checker = std::make_unique<CInetConnectionAsync>(base + "/", 5);
  for (int i = 0; i < 1000 && !checker->IsOnline(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return checker;
}

class MapPage167 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!webtest::HasScreen()) GTEST_SKIP() << webtest::kNoScreen;
    env_.ClearProxies();
    SetLangStringProvider([](uint32_t id) -> std::string {
      if (id == 191) return "Abrupt steering";
      if (id == 192) return "Sudden acceleration";
      if (id == 253) return "coordinates";
      return "";
    });
    rig_ = std::make_unique<sidetest::RecordingRig>(std::vector<sidetest::RecordingSpec>(2));
    host_ = std::make_unique<TestHost>(rig_->Player());
    host_->OneGroup(2, 300);
    host_->currentIndex = 1;
    host_->currentGroup = 1;
    MapSchemeHandler* handler = nullptr;
    profile_ = MakeMapProfile(nullptr, NetSettings{}, true, &handler);
    handler->SetOverride("/map/adapter.js",
                         QByteArray::fromStdString(webtest::ReadFile(KRB_WEB_TEST_DIR "/stub_adapter.js")),
                         "application/javascript");
    CGoogleMapDlg::Options options;
    auto page = std::make_unique<WebMapPage>(nullptr, profile_);
    web_ = page.get();
    options.page = std::move(page);
    options.checker = OnlineChecker(server_.Base());
    options.settingsPath = "/nonexistent/Default_Folder.ini";
    map_ = std::make_unique<CGoogleMapDlg>(host_.get(), host_.get(), 0, 0, std::move(options));
    host_->map = map_.get();
    map_->show();
    map_->OnInitDialog();
    // the page's first poll finds the network reachable, loads the adapter and reports itself
    ASSERT_TRUE(webtest::WaitFor([&] { return map_->PageReady(); })) << "the page never reported";
  }
  void TearDown() override {
    map_.reset();
    host_.reset();
    delete profile_;
    rig_.reset();
    SetLangStringProvider({});
  }

  // What the main window's refresh does for the current recording: marks cleared, fixes loaded, both
  // tracks drawn from the start.
  void Refresh() {
    map_->ExecScript("ClearCrashPos()");
    ASSERT_TRUE(map_->LoadGpsData(host_->currentIndex, true));
    map_->BuildFrameIndex(299);
    map_->DrawTrack(true, false);
    ASSERT_TRUE(webtest::Drain(web_->Page()));
  }

  QWebEnginePage* Page() { return web_->Page(); }

  testnet::ScopedEnv env_;
  testnet::LocalHttpServer server_{[](const testnet::HttpRequest&) { return testnet::HttpResponse{}; }};
  std::unique_ptr<sidetest::RecordingRig> rig_;
  std::unique_ptr<TestHost> host_;
  QWebEngineProfile* profile_ = nullptr;
  WebMapPage* web_ = nullptr;
  std::unique_ptr<CGoogleMapDlg> map_;
};

}  // namespace

TEST_F(MapPage167, TheTracksAndThePositionMarkerAtEachNewFrameOnce) {
  map_->SetMapPanelOn();
  Refresh();
  QJsonArray calls = StubCalls(Page());
  ASSERT_EQ(CallsOf(calls, "createMap").size(), 1);
  EXPECT_EQ(CallsOf(calls, "createMap")[0].toObject()["zoom"].toInt(), 16);
  QJsonArray lines = CallsOf(calls, "addPolyline");
  // the group track in two halves (the first recording's first fix; its last fix and the second
  // recording), then the recording's track split at its start: travelled and remaining
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0].toObject()["points"].toArray().size(), 1);
  EXPECT_EQ(lines[1].toObject()["points"].toArray().size(), 11);
  EXPECT_EQ(lines[1].toObject()["color"].toString(), "#FF0000");
  EXPECT_EQ(lines[1].toObject()["opacity"].toDouble(), 0.5);
  EXPECT_EQ(lines[2].toObject()["color"].toString(), "#0000FF");
  EXPECT_EQ(lines[2].toObject()["points"].toArray().size(), 1);
  EXPECT_EQ(lines[3].toObject()["points"].toArray().size(), 10);
  QJsonArray markers = CallsOf(calls, "addMarker");
  ASSERT_EQ(markers.size(), 1);
  const double firstLat = map_->FirstFix().latitude;
  EXPECT_DOUBLE_EQ(markers[0].toObject()["lat"].toDouble(), firstLat);
  EXPECT_EQ(CallsOf(calls, "panTo").size(), 1);

  // frame 60 twice: one marker, at the third fix
  const int before = calls.size();
  _GpsValEntry fix;
  ASSERT_TRUE(map_->GetGpsValue(60, &fix));
  map_->SetGpsPosition(60, fix, 5);
  map_->ExecScript("CreateMaker(false)");
  map_->ExecScript("CreateMaker(false)");
  ASSERT_TRUE(webtest::Drain(Page()));
  calls = StubCalls(Page());
  markers = CallsOf(calls, "addMarker", before);
  ASSERT_EQ(markers.size(), 1);
  EXPECT_DOUBLE_EQ(markers[0].toObject()["lat"].toDouble(), map_->Track().List()[2].latitude);
  EXPECT_EQ(CallsOf(calls, "panTo", before).size(), 1);

  // a frame beyond the last fix puts the position on the last point
  const int later = calls.size();
  map_->SetGpsPosition(5000, fix, 5);
  map_->ExecScript("CreateMaker(false)");
  ASSERT_TRUE(webtest::Drain(Page()));
  markers = CallsOf(StubCalls(Page()), "addMarker", later);
  ASSERT_EQ(markers.size(), 1);
  EXPECT_DOUBLE_EQ(markers[0].toObject()["lat"].toDouble(), map_->Track().List().back().latitude);

  // after a track redraw the same frame places the marker again
  const int redraw = StubCalls(Page()).size();
  map_->ExecScript("CreateGridLine(1, false, false)");
  ASSERT_TRUE(webtest::Drain(Page()));
  EXPECT_EQ(CallsOf(StubCalls(Page()), "addMarker", redraw).size(), 1);
}

TEST_F(MapPage167, ThePollPlacesTheMarkerWhileRunningAndLeavesItWhilePaused) {
  map_->SetMapPanelOn();
  Refresh();
  _GpsValEntry fix;
  ASSERT_TRUE(map_->GetGpsValue(120, &fix));
  map_->SetGpsPosition(120, fix, 5);
  ASSERT_EQ(map_->Fields().map_status, "running");
  const int before = StubCalls(Page()).size();
  // the page reads the fields at its next poll, within 2000 ms
  ASSERT_TRUE(webtest::WaitFor([&] { return CallsOf(StubCalls(Page()), "addMarker", before).size() == 1; }, 6000));
  map_->SetStatusPause();
  ASSERT_TRUE(map_->GetGpsValue(150, &fix));
  map_->SetGpsPosition(150, fix, 5);
  map_->SetStatusPause();  // the position is written, the status stays "pause"
  const int paused = StubCalls(Page()).size();
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  webtest::WaitFor([] { return false; }, 2500);  // a poll passes
  EXPECT_EQ(CallsOf(StubCalls(Page()), "addMarker", paused).size(), 0);
}

TEST_F(MapPage167, CrashMarksAndSteppingFromMarkToMarkWrapAround) {
  map_->SetMapPanelOn();
  Refresh();
  // the graph sends the marks from the recording's last sample to its first
  for (int frame : {270, 150, 30}) {
    _GpsValEntry fix;
    ASSERT_TRUE(map_->GetGpsValue(frame, &fix));
    map_->ExecScript(AddCrashPosScript(frame == 150 ? 1 : 0, 0.25, 0.75, 0.5, 1, 1, frame, fix.latitude, fix.longitude,
                                       fix.valid, fix.speed, fix.course));
  }
  ASSERT_TRUE(webtest::Drain(Page()));
  QJsonArray marks = CallsOf(StubCalls(Page()), "addMarker");
  ASSERT_EQ(marks.size(), 4);  // the position marker and three marks
  QJsonObject mark = marks[1].toObject();
  EXPECT_EQ(mark["icon"].toString(), "res://krbviewer/PNG/300");
  EXPECT_EQ(mark["shadow"].toString(), "res://krbviewer/PNG/303");
  EXPECT_TRUE(mark["title"].toString().startsWith("Abrupt steering(0.250,0.750,0.500)G\ncoordinates (52.")) << mark["title"].toString().toStdString();
  EXPECT_TRUE(marks[2].toObject()["title"].toString().startsWith("Sudden acceleration"));

  struct Step {
    int frame, direction, chosen;
  } steps[] = {
      {100, 1, 30},   // the nearest mark before the frame
      {10, 1, 270},   // none before: the latest
      {200, 0, 270},  // the nearest after the frame
      {280, 0, 30},   // none after: the earliest
      {150, 1, 30},   // a mark at the frame itself is passed over
  };
  for (const Step& s : steps) {
    host_->moves.clear();
    map_->ExecScript(GetCrashPosScript(s.frame, s.direction));
    ASSERT_TRUE(webtest::Drain(Page()));
    ASSERT_EQ(host_->moves.size(), 1u) << s.frame << " " << s.direction;
    EXPECT_EQ(host_->moves[0].frame, s.chosen) << s.frame << " " << s.direction;
    EXPECT_EQ(host_->moves[0].recording, 1);
    EXPECT_EQ(host_->moves[0].group, 1);
  }
  // a click on a mark chooses it, even at the frame being shown
  host_->moves.clear();
  webtest::Run(Page(), QString("KRBStubHandles[%1].onClick()").arg(marks[2].toObject()["id"].toInt()));
  ASSERT_TRUE(webtest::Drain(Page()));
  ASSERT_EQ(host_->moves.size(), 1u);
  EXPECT_EQ(host_->moves[0].frame, 150);
  EXPECT_EQ(host_->gpsFixes.size(), 6u);

  map_->ExecScript("ClearCrashPos()");
  host_->moves.clear();
  map_->ExecScript(GetCrashPosScript(100, 1));
  ASSERT_TRUE(webtest::Drain(Page()));
  EXPECT_TRUE(host_->moves.empty());
  EXPECT_EQ(CallsOf(StubCalls(Page()), "remove").size() >= 3, true);
}

TEST_F(MapPage167, APageCallWithAnOutOfRangeNumberIsRefused) {
  map_->SetMapPanelOn();
  Refresh();
  map_->ExecScript(AddCrashPosScript(0, 1, 1, 1, 1, 1, 99999, 52.5, 13.4, 1, 10, 0));
  map_->ExecScript(GetCrashPosScript(0, 0));
  ASSERT_TRUE(webtest::Drain(Page()));
  EXPECT_TRUE(host_->moves.empty());  // frame 99999 is not a frame of the recording
  webtest::Run(Page(), "external.JS2C_OnClickCrashPoint(1, 9, 10, 1, 1, 1, 1, 1);"
                       "external.JS2C_GetGridData('77').then(function (a) { window.KRBGrid = a.length; });");
  ASSERT_TRUE(webtest::WaitFor([&] { return webtest::Run(Page(), "window.KRBGrid !== undefined").toBool(); }));
  EXPECT_EQ(webtest::Run(Page(), "window.KRBGrid").toInt(), 0);
  EXPECT_TRUE(host_->moves.empty());
}

TEST_F(MapPage167, APageOfAnotherOriginGetsNoAnswer) {
  QFile channelScript(":/qtwebchannel/qwebchannel.js");
  ASSERT_TRUE(channelScript.open(QIODevice::ReadOnly));
  const std::string channel = channelScript.readAll().toStdString();
  testnet::LocalHttpServer foreign([&channel](const testnet::HttpRequest& request) {
    testnet::HttpResponse response;
    if (request.target == "/qwebchannel.js") {
      response.contentType = "application/javascript";
      response.body = channel;
    } else {
      response.contentType = "text/html";
      response.body =
          "<html><head><script src='qwebchannel.js'></script><script>"
          "window.onload = function () {"
          "  if (typeof qt === 'undefined') { document.title = 'no transport'; return; }"
          "  new QWebChannel(qt.webChannelTransport, function (channel) {"
          "    var ext = channel.objects.external;"
          "    if (!ext) { document.title = 'no bridge'; return; }"
          "    ext.JS2C_OnClickCrashPoint(1, 1, 10, 1, 1, 1, 1, 1);"
          "    ext.JS2C_GetRcString(253, function (v) { document.title = 'answer:' + v; });"
          "  });"
          "};</script></head><body></body></html>";
    }
    return response;
  });
  bool loaded = false;
  QObject::connect(Page(), &QWebEnginePage::loadFinished, [&](bool) { loaded = true; });
  Page()->load(QUrl(QString::fromStdString(foreign.Base() + "/page.html")));
  ASSERT_TRUE(webtest::WaitFor([&] { return loaded; }));
  ASSERT_TRUE(webtest::WaitFor([&] { return !Page()->title().isEmpty() && !Page()->title().contains("127.0.0.1"); }));
  EXPECT_NE(Page()->title(), "answer:coordinates");
  EXPECT_TRUE(Page()->title() == "no bridge" || Page()->title() == "no transport") << Page()->title().toStdString();
  EXPECT_TRUE(host_->moves.empty());
  // and the page may not lead the window away from ours
  Page()->load(MapPageUrl(0));
  ASSERT_TRUE(webtest::WaitFor([&] { return map_->Page()->Url() == "res://krbviewer/167"; }));
  webtest::Run(Page(), "location.href = 'http://127.0.0.1:9/elsewhere';");
  webtest::WaitFor([] { return false; }, 500);
  EXPECT_EQ(map_->Page()->Url(), "res://krbviewer/167");
}

TEST(MapPage243, TakesPage167sFormsAndLacksItsMarkerFunctions) {
  if (!webtest::HasScreen()) GTEST_SKIP() << webtest::kNoScreen;
  testnet::ScopedEnv env;
  env.ClearProxies();
  testnet::LocalHttpServer server([](const testnet::HttpRequest&) { return testnet::HttpResponse{}; });
  sidetest::RecordingRig rig(std::vector<sidetest::RecordingSpec>(1));
  TestHost host(rig.Player());
  host.OneGroup(1, 300);
  host.currentIndex = 1;
  host.currentGroup = 1;
  MapSchemeHandler* handler = nullptr;
  QWebEngineProfile* profile = MakeMapProfile(nullptr, NetSettings{}, true, &handler);
  handler->SetOverride("/map/adapter.js",
                       QByteArray::fromStdString(webtest::ReadFile(KRB_WEB_TEST_DIR "/stub_adapter.js")),
                       "application/javascript");
  {
    CGoogleMapDlg::Options options;
    auto page = std::make_unique<WebMapPage>(nullptr, profile);
    QWebEnginePage* web = page->Page();
    options.page = std::move(page);
    options.checker = OnlineChecker(server.Base());
    options.settingsPath = "/nonexistent/Default_Folder.ini";
    CGoogleMapDlg map(&host, &host, 0, 1, std::move(options));
    host.map = &map;
    map.show();
    ASSERT_TRUE(map.LoadGpsData(1, true));  // start_lat and start_lng: the first fix
    map.OnInitDialog();
    ASSERT_TRUE(webtest::WaitFor([&] { return CallsOf(StubCalls(web), "createMap").size() == 1; }));
    EXPECT_FALSE(map.PageReady());  // page 243 never reports
    QJsonObject created = CallsOf(StubCalls(web), "createMap")[0].toObject();
    EXPECT_DOUBLE_EQ(created["lat"].toDouble(), map.FirstFix().latitude);

    map.ExecScript("Createline()");
    map.ExecScript(AddCrashPosScript(0, 1, 2, 3, 1, 1, 60, 52.5, 13.4, 1, 10, 0));
    map.ExecScript(AddCrashPosScript(4, 1, 2, 3, 1, 1, 60, 52.5, 13.4, 1, 10, 0));  // the same place: no second mark
    map.ExecScript("CreateGridLine(1, true, false)");  // no such function there: a script error, ignored
    ASSERT_TRUE(webtest::Drain(web));
    QJsonArray calls = StubCalls(web);
    QJsonArray lines = CallsOf(calls, "addPolyline");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].toObject()["color"].toString(), "orange");
    // both halves (the recording's first fix, then its last), their counts left out
    EXPECT_EQ(lines[0].toObject()["points"].toArray().size(), 2);
    EXPECT_EQ(CallsOf(calls, "addMarker").size(), 2);  // the centre's marker and one mark
    map.ExecScript("ClearCrashPos()");
    ASSERT_TRUE(webtest::Drain(web));
    EXPECT_EQ(CallsOf(StubCalls(web), "remove").size(), 1);
  }
  delete profile;
}
