// The map window's page in Qt WebEngine: a web view over a page of the map profile, the external
// object published through Qt WebChannel only while the page is one of our scheme, and navigation
// kept to our scheme (a link to a web address opens in the user's browser instead).
#pragma once

#include <QWebEnginePage>
#include <functional>
#include <memory>

#include "toolbox/map/MapPage.h"
#include "toolbox/net/NetSettings.h"

class QWebChannel;
class QWebEngineProfile;
class QWebEngineView;
class QUrl;

namespace toolbox {

class MapSchemeHandler;

// Before the application object is made: our scheme, the shared GL contexts WebEngine needs, and
// the sandbox off only when the program runs as root (WebEngine refuses to start otherwise).
void PrepareWebEngine();

// The profile of the map pages: our scheme handler, the program's own User-Agent (as the tile
// server's usage policy asks), and a disk cache for the tiles. Made once, on the first call.
QWebEngineProfile* MapProfile();
// A profile for tests: kept in memory only, with its own handler (for overrides).
QWebEngineProfile* MakeMapProfile(QObject* parent, const NetSettings& tiles, bool offTheRecord,
                                  MapSchemeHandler** handler = nullptr);

// Opens a web address in the user's browser (tests replace it).
using UrlOpener = std::function<void(const QUrl&)>;
void SetUrlOpener(UrlOpener opener);
void OpenInBrowser(const QUrl& url);

class MapWebEnginePage : public QWebEnginePage {
  Q_OBJECT

 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString& source) override;
};

class WebMapPage : public MapPage {
 public:
  // profile: null for MapProfile().
  explicit WebMapPage(QWidget* parent, QWebEngineProfile* profile = nullptr);
  ~WebMapPage() override;

  QWidget* Widget() override;
  void SetBridge(MapBridge* bridge) override;
  void Load(int mapChoice) override;
  std::string Url() const override;
  void RunScript(const std::string& text) override;
  void SetLoadedHandler(std::function<void()> handler) override { loaded_ = std::move(handler); }

  QWebEngineView* View() const { return view_; }
  QWebEnginePage* Page() const { return page_; }
  // Whether the page shown now is ours (the bridge answers only then).
  bool ShowsOurPage() const;

 private:
  void OnUrlChanged(const QUrl& url);

  QWebEngineView* view_;
  MapWebEnginePage* page_;
  QWebChannel* channel_;
  MapBridge* bridge_ = nullptr;
  std::function<void()> loaded_;
  bool published_ = false;
};

}  // namespace toolbox
