/*
 * Answers the web engine's requests for res: addresses with bytes held in memory. A request goes
 * from requestStarted, which checks scheme, host and method, to Serve, which turns the path into
 * content with its MIME type. Empty content stands for "nothing here" all the way through, so an
 * unreadable file, a picture that cannot be loaded and an unknown path all end as UrlNotFound.
 * Overrides are consulted before the built-in sources.
 */
#include "toolbox/map/MapScheme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <mutex>

#include "controls/skin/SkinResources.h"

// The pages are compiled into a static library: their resource set is registered by hand once.
static void RegisterMapPages() { Q_INIT_RESOURCE(map); }

namespace toolbox {

namespace {

// The marker icons the pages may ask for: the marks of the ten mark kinds and their shadow.
constexpr unsigned kMarkerIcons[] = {298, 299, 300, 301, 302, 303, 305};

QByteArray MimeOf(const QString& name) {
  if (name.endsWith(".html")) return "text/html";
  if (name.endsWith(".js")) return "application/javascript";
  if (name.endsWith(".css")) return "text/css";
  if (name.endsWith(".png")) return "image/png";
  return "application/octet-stream";
}

// A plain file name (letters, digits, '-', '_', '.', one optional "images/" folder), never a way out
// of its folder.
bool IsPlainName(const QString& name) {
  // The first character may not be a dot, and the only slash allowed is the one in "images/". So
  // "images/a.png" passes while "/a.png", "images/b/a.png" and ".a" fail; "a..b" fits the pattern
  // and is refused by the second test.
  static const QRegularExpression plain("^(images/)?[A-Za-z0-9_-][A-Za-z0-9_.-]*$");
  return plain.match(name).hasMatch() && !name.contains("..");
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QByteArray PngOf(unsigned id) {
  QImage image = controls::LoadPngResource(id);
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

void RegisterMapScheme() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  QWebEngineUrlScheme scheme(kMapScheme);
  // Host syntax gives these addresses a host part and no port; IsMapSchemeUrl compares that host.
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl MapPageUrl(int mapChoice) {
  return QUrl(QString("%1://%2/%3").arg(kMapScheme, kMapHost).arg(mapChoice == 0 ? IDR_MAP_PAGE : IDR_MAP_PAGE_CN));
}

bool IsMapSchemeUrl(const QUrl& url) { return url.scheme() == kMapScheme && url.host() == kMapHost; }

MapSchemeHandler::MapSchemeHandler(NetSettings tiles, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), tiles_(std::move(tiles)) {
  static std::once_flag once;
  std::call_once(once, RegisterMapPages);
}

// path is the whole path with its leading slash, such as "/map/config.js". Empty content hides a
// built-in file, since requestStarted then reports the path as not found.
void MapSchemeHandler::SetOverride(const QString& path, const QByteArray& content, const QByteArray& mimeType) {
  overrides_[path] = {content, mimeType};
}

MapSchemeHandler::Content MapSchemeHandler::Generated(const QString& path) const {
  if (path != "/map/config.js") return {};
  // the tiles' settings as data: a setting can never become script
  QJsonObject tiles{{"url", QString::fromStdString(tiles_.tileUrl)},
                    {"attribution", QString::fromStdString(tiles_.tileAttribution)},
                    {"attributionUrl", QString::fromStdString(tiles_.tileAttributionUrl)}};
  QByteArray json = QJsonDocument(tiles).toJson(QJsonDocument::Compact);
  json.replace("<", "\\u003c");
  return {"window.KRB_TILES = " + json + ";\n", "application/javascript"};
}

MapSchemeHandler::Content MapSchemeHandler::Serve(const QString& path) const {
  auto over = overrides_.find(path);
  if (over != overrides_.end()) return *over;
  if (path == QString("/%1").arg(IDR_MAP_PAGE)) return {ReadFile(":/map/page167.html"), "text/html"};
  if (path == QString("/%1").arg(IDR_MAP_PAGE_CN)) return {ReadFile(":/map/page243.html"), "text/html"};
  if (path == "/qwebchannel.js") return {ReadFile(":/qtwebchannel/qwebchannel.js"), "application/javascript"};
  // Has to come before the "/map/" branch, which would look for config.js among the compiled-in
  // files.
  Content generated = Generated(path);
  if (!generated.bytes.isEmpty()) return generated;
  if (path.startsWith("/PNG/")) {
    bool ok = false;
    unsigned id = path.mid(5).toUInt(&ok);
    // A number alone is not enough: "/PNG/300" is looked up, while "/PNG/304" is not in the list
    // and "/PNG/x" leaves ok false.
    for (unsigned icon : kMarkerIcons)
      if (ok && id == icon) return {PngOf(id), "image/png"};
    return {};
  }
  if (path.startsWith("/map/")) {
    QString name = path.mid(5);
    if (!IsPlainName(name) || name.contains('/')) return {};
    return {ReadFile(":/map/" + name), MimeOf(name)};
  }
  if (path.startsWith("/leaflet/")) {
    QString name = path.mid(9);
    if (!IsPlainName(name)) return {};
    // filePath returns an absolute name unchanged, so the name check has to come first.
    return {ReadFile(QDir(kLeafletFolder).filePath(name)), MimeOf(name)};
  }
  return {};
}

void MapSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  if (!IsMapSchemeUrl(url) || job->requestMethod() != "GET") {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  // path() is percent-decoded and leaves out the query, so Serve tests the real characters:
  // "%2e%2e" reaches it as "..".
  Content content = Serve(url.path());
  if (content.bytes.isEmpty()) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  // The engine reads the buffer after this method has returned; as a child of the job it lives as
  // long as the request does.
  auto* buffer = new QBuffer(job);
  buffer->setData(content.bytes);
  job->reply(content.mimeType, buffer);
}

}  // namespace toolbox
