// The main window with its map window on the real map page (Leaflet over a local tile server): a
// dropped recording's track is drawn, and the page stays loaded while the map is docked into each
// view mode and the view modes change under it.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QWebEngineProfile>

#include "toolbox/gsensor/CGSensor.h"
#include "toolbox/map/WebMapPage.h"
#include "toolbox/support/LocalHttpServer.h"
#include "toolbox/support/ScopedEnv.h"
#include "toolbox/web/WebTest.h"
#include "viewer/grid/CGridCtrl.h"
#include "viewer/main/MainWindowSession.h"

using namespace viewer;

namespace {

void Save(QWidget* window, const char* name) {
  QDir(KRB_SCREENSHOT_DIR).mkpath(".");
  window->grab().toImage().save(QDir(KRB_SCREENSHOT_DIR).filePath(name));
}

}  // namespace

TEST(MainWindowMap, TheTrackIsDrawnAndThePageStaysLoadedInEveryViewMode) {
  if (!webtest::HasScreen()) GTEST_SKIP() << webtest::kNoScreen;
  testnet::ScopedEnv env;
  env.ClearProxies();
  testnet::LocalHttpServer tiles(webtest::ServeGeneratedTiles());
  toolbox::NetSettings settings;
  settings.tileUrl = webtest::TileUrlOf(tiles);
  QWebEngineProfile* profile = toolbox::MakeMapProfile(nullptr, settings, true);
  {
    viewertest::MainWindowSession s;
    s.UseImages({});
    const std::string recording = s.dir.File("track.avi");
    ASSERT_EQ(std::system((std::string(KRB_TOOLS_DIR) + "/mkcard avi " + recording +
                           " --frames 300 --size 64x48 >/dev/null").c_str()),
              0);
    s.window = std::make_unique<CDADADADlg>();
    toolbox::WebMapPage* web = nullptr;
    const std::string base = tiles.Base();
    s.window->SetMapWindowOptions([&, base] {
      toolbox::CGoogleMapDlg::Options options;
      auto page = std::make_unique<toolbox::WebMapPage>(nullptr, profile);
      web = page.get();
      options.page = std::move(page);
      options.checker = std::make_unique<toolbox::CInetConnectionAsync>(base + "/", 5);
      options.settingsPath = s.dir.File("Default_Folder.ini");
      return options;
    });
    CDADADADlg& w = *s.window;
    w.OnInitDialog();
    w.show();
    toolbox::CGoogleMapDlg* map = w.MapWindow();
    ASSERT_NE(web, nullptr);
    w.OnDropFiles({recording});
    ASSERT_EQ(w.Grid()->GetRowCount(), 2);
    ASSERT_TRUE(webtest::WaitFor([&] { return map->PageReady(); })) << "the map library never reported";
    ASSERT_TRUE(webtest::WaitFor([&] { return map->HasGpsData(); }));
    // the first fix of playback brings the map out from behind its offline picture
    w.OnGPSData(map->FirstFix());
    w.SetFramePos(150);
    ASSERT_TRUE(webtest::Drain(web->Page()));
    EXPECT_TRUE(map->isVisible());
    EXPECT_FALSE(map->isWindow());
    auto drawn = [&] {
      return webtest::Run(web->Page(),
                          "document.querySelectorAll('.leaflet-tile-loaded').length > 0 &&"
                          "document.querySelectorAll('.leaflet-overlay-pane path').length >= 1")
          .toBool();
    };
    ASSERT_TRUE(webtest::WaitFor(drawn, 30000)) << "no tiles or track";
    webtest::WaitFor([] { return false; }, 500);
    Save(&w, "main-window-map-mode2.png");

    // a mark in the page's own state survives every docking and view-mode change
    webtest::Run(web->Page(), "window.keptAcrossDocking = 42; 0");
    for (int mode : {1, 0, 2, 1}) {
      w.OnViewSizeChange(mode);
      ASSERT_TRUE(webtest::Drain(web->Page()));
      EXPECT_EQ(webtest::Run(web->Page(), "window.keptAcrossDocking").toInt(), 42) << "view mode " << mode;
      EXPECT_TRUE(web->ShowsOurPage());
      if (mode != 0) {
        EXPECT_EQ(map->parentWidget(), &w);
      }
    }
    webtest::WaitFor([] { return false; }, 500);
    Save(&w, "main-window-map-mode1.png");
  }
  delete profile;
}
