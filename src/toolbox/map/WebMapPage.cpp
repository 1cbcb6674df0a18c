/*
 * Sets up the web engine and shows the map pages in it. PrepareWebEngine has to run before the
 * application object is made; after that a profile carries the scheme handler, and a WebMapPage
 * joins view, page and channel over that profile. The page's address steers the rest: each change
 * of it publishes or withdraws the bridge, and a finished load reaches the window's handler only
 * when the address is ours.
 */
#include "toolbox/map/WebMapPage.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "platform/Trace.h"
#include "toolbox/map/MapBridge.h"
#include "toolbox/map/MapScheme.h"
#include "toolbox/map/NullMapPage.h"
#include "toolbox/net/InternetAccess.h"

namespace toolbox {

namespace {

constexpr const char* kProfileName = "KRBViewer";
constexpr const char* kBridgeName = "external";

// Empty until SetUrlOpener is called; OpenInBrowser then falls back to the desktop's own handler.
UrlOpener& Opener() {
  static UrlOpener opener;
  return opener;
}

}  // namespace

namespace {
bool g_prepared = false;
}  // namespace

bool WebEnginePrepared() { return g_prepared; }

void PrepareWebEngine() {
  g_prepared = true;
  RegisterMapScheme();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // Unset and empty both count as empty here; a value the user has set is left alone.
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QWebEngineProfile* MakeMapProfile(QObject* parent, const NetSettings& tiles, bool offTheRecord,
                                  MapSchemeHandler** handler) {
  auto* profile = offTheRecord ? new QWebEngineProfile(parent) : new QWebEngineProfile(kProfileName, parent);
  profile->setHttpUserAgent(QString::fromStdString(ProgramUserAgent()));
  if (!offTheRecord) profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
  // installUrlSchemeHandler takes no ownership, so the handler is made a child of the profile. The
  // pointer handed out through handler is valid only as long as the profile.
  auto* schemeHandler = new MapSchemeHandler(tiles, profile);
  profile->installUrlSchemeHandler(kMapScheme, schemeHandler);
  if (handler) *handler = schemeHandler;
  return profile;
}

QWebEngineProfile* MapProfile() {
  // The application object has to exist by now, since it becomes the owner. The settings are read
  // this once, so later changes do not reach this profile.
  static QWebEngineProfile* profile = MakeMapProfile(QCoreApplication::instance(), LoadNetSettings(), false);
  return profile;
}

void SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

void OpenInBrowser(const QUrl& url) {
  if (url.scheme() != "http" && url.scheme() != "https") return;
  if (Opener()) Opener()(url);
  else QDesktopServices::openUrl(url);
}

// Frames inside the page may load any address; the limits apply to the main frame. A clicked https
// link opens the browser and returns false, so the map stays; a form or a script that leads to a
// foreign address is refused without opening anything.
bool MapWebEnginePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  if (!isMainFrame || IsMapSchemeUrl(url)) return true;
  // the program itself may show another page; a page may not lead the window away from ours
  if (type == NavigationTypeTyped) return true;
  if (type == NavigationTypeLinkClicked) OpenInBrowser(url);
  return false;
}

void MapWebEnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                                const QString& source) {
  KRB_TRACE("map page %s:%d: %s\n", source.toUtf8().constData(), line, message.toUtf8().constData());
}

// Each object is the Qt parent of the next (view_, page_, channel_), so the members have to stay
// declared in that order.
WebMapPage::WebMapPage(QWidget* parent, QWebEngineProfile* profile)
    : view_(new QWebEngineView(parent)),
      page_(new MapWebEnginePage(profile ? profile : MapProfile(), view_)),
      channel_(new QWebChannel(page_)) {
  page_->settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
  page_->setWebChannel(channel_);
  view_->setPage(page_);
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  QObject::connect(page_, &QWebEnginePage::urlChanged, view_, [this](const QUrl& url) { OnUrlChanged(url); });
  // loaded_ is looked up when the signal comes, so the handler may be set after construction.
  QObject::connect(page_, &QWebEnginePage::loadFinished, view_, [this](bool ok) {
    if (ok && loaded_ && ShowsOurPage()) loaded_();
  });
}

WebMapPage::~WebMapPage() = default;

QWidget* WebMapPage::Widget() { return view_; }

void WebMapPage::SetBridge(MapBridge* bridge) {
  bridge_ = bridge;
  // The address may have settled before the bridge came, and no further signal would publish it.
  OnUrlChanged(page_->url());
}

bool WebMapPage::ShowsOurPage() const { return IsMapSchemeUrl(page_->url()); }

void WebMapPage::OnUrlChanged(const QUrl& url) {
  // a page of another origin finds no external object at all
  bool ours = IsMapSchemeUrl(url) || url.isEmpty();
  if (bridge_ && ours && !published_) {
    channel_->registerObject(kBridgeName, bridge_);
    published_ = true;
  } else if (bridge_ && !ours && published_) {
    channel_->deregisterObject(bridge_);
    published_ = false;
  }
}

void WebMapPage::Load(int mapChoice) { page_->load(MapPageUrl(mapChoice)); }

std::string WebMapPage::Url() const { return page_->url().toString().toStdString(); }

void WebMapPage::RunScript(const std::string& text) { page_->runJavaScript(QString::fromStdString(text)); }

}  // namespace toolbox
