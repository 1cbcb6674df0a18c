// The map window with the real map library (Leaflet from libjs-leaflet, through our scheme) over a
// local tile server that serves one generated tile: the track, the marker and the tiles are drawn,
// and a screenshot is written for a person to look at.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWebEngineProfile>
#include <chrono>
#include <thread>

#include "toolbox/hosts/RecordingRig.h"
#include "toolbox/hosts/TestHost.h"
#include "toolbox/map/CGoogleMapDlg.h"
#include "toolbox/map/WebMapPage.h"
#include "toolbox/support/LocalHttpServer.h"
#include "toolbox/support/ScopedEnv.h"
#include "toolbox/web/WebTest.h"

using namespace toolbox;

TEST(LeafletMap, TheTrackIsDrawnOverTheLocalTiles) {
  if (!webtest::HasScreen()) GTEST_SKIP() << webtest::kNoScreen;
  testnet::ScopedEnv env;
  env.ClearProxies();
  testnet::LocalHttpServer tiles(webtest::ServeGeneratedTiles());
  NetSettings settings;
  settings.tileUrl = webtest::TileUrlOf(tiles);
  settings.tileAttribution = "Test tiles <b>bold</b>";
  settings.tileAttributionUrl = "";

  sidetest::RecordingRig rig(std::vector<sidetest::RecordingSpec>(1));
  sidetest::TestHost host(rig.Player());
  host.OneGroup(1, 300);
  host.currentIndex = 1;
  host.currentGroup = 1;
  QWebEngineProfile* profile = MakeMapProfile(nullptr, settings, true);
  {
    CGoogleMapDlg::Options options;
    auto page = std::make_unique<WebMapPage>(nullptr, profile);
    WebMapPage* web = page.get();
    options.page = std::move(page);
    options.checker = std::make_unique<CInetConnectionAsync>(tiles.Base() + "/", 5);
    options.settingsPath = "/nonexistent/Default_Folder.ini";
    CGoogleMapDlg map(&host, &host, 0, 0, std::move(options));
    host.map = &map;
    map.show();
    map.OnInitDialog();
    ASSERT_TRUE(webtest::WaitFor([&] { return map.PageReady(); })) << "the map library never reported";

    map.SetMapPanelOn();
    map.ExecScript("ClearCrashPos()");
    ASSERT_TRUE(map.LoadGpsData(1, true));
    map.BuildFrameIndex(299);
    map.DrawTrack(true, false);
    ASSERT_TRUE(webtest::Drain(web->Page()));  // the tracks are drawn before playback moves on
    _GpsValEntry fix;
    ASSERT_TRUE(map.GetGpsValue(150, &fix));
    map.SetGpsPosition(150, fix, 5);
    map.ExecScript("CreateMaker(false)");
    ASSERT_TRUE(webtest::Drain(web->Page()));
    auto drawn = [&] {
      return webtest::Run(web->Page(),
                          "document.querySelectorAll('.leaflet-tile-loaded').length > 0 &&"
                          "document.querySelectorAll('.leaflet-overlay-pane path').length >= 3 &&"
                          "document.querySelectorAll('.leaflet-marker-pane img').length >= 1")
          .toBool();
    };
    ASSERT_TRUE(webtest::WaitFor(drawn, 30000)) << "no tiles, track or marker";
    webtest::WaitFor([] { return false; }, 500);  // the last tiles' fade-in

    // the attribution is the setting's text, never markup
    EXPECT_EQ(webtest::Run(web->Page(), "document.querySelectorAll('.leaflet-control-attribution b').length").toInt(), 0);
    EXPECT_TRUE(webtest::Run(web->Page(), "document.querySelector('.leaflet-control-attribution').textContent")
                    .toString()
                    .contains("Test tiles <b>bold</b>"));
    // tiles are asked for with the program's own User-Agent
    bool agent = false;
    for (const auto& request : tiles.Received())
      if (request.target.rfind("/tiles/16/", 0) == 0 && request.headers.find("User-Agent: KRBViewer/") != std::string::npos)
        agent = true;
    EXPECT_TRUE(agent);

    QImage shot = map.grab().toImage();
    QDir(KRB_SCREENSHOT_DIR).mkpath(".");
    ASSERT_TRUE(shot.save(QDir(KRB_SCREENSHOT_DIR).filePath("map-leaflet-track.png")));
    // the remaining track (red) and the travelled one (blue) are in the picture
    int red = 0, blue = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        QColor c = shot.pixelColor(x, y);
        if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
        if (c.blue() > 200 && c.red() < 60 && c.green() < 60) ++blue;
      }
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 20);
  }
  delete profile;
}
