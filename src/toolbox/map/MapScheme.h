// Our own "res:" URL scheme, which serves the map window everything its pages load: the two pages and
// their scripts (compiled in), the marker icons (the skin's PNG pictures), the channel script of Qt
// WebChannel, the tiles' settings, and the map library from Debian's libjs-leaflet. Nothing else is
// served, and no script is downloaded from the network.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include "toolbox/net/NetSettings.h"

namespace toolbox {

constexpr const char* kMapScheme = "res";
constexpr const char* kMapHost = "krbviewer";
// Where libjs-leaflet installs the library.
constexpr const char* kLeafletFolder = "/usr/share/javascript/leaflet";

// Page ids: 167 draws with the map library directly, 243 takes the other map service's forms.
constexpr int IDR_MAP_PAGE = 167;
constexpr int IDR_MAP_PAGE_CN = 243;

// Registers the scheme with the web engine; once, before the application object is made.
void RegisterMapScheme();

// "res://krbviewer/167" for map choice 0, "res://krbviewer/243" for any other.
QUrl MapPageUrl(int mapChoice);
bool IsMapSchemeUrl(const QUrl& url);

class MapSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

 public:
  MapSchemeHandler(NetSettings tiles, QObject* parent = nullptr);

  void requestStarted(QWebEngineUrlRequestJob* job) override;

  // Serves content in place of a path (tests: a map adapter that records what the pages ask of it).
  void SetOverride(const QString& path, const QByteArray& content, const QByteArray& mimeType);

  // What a path serves; empty when nothing is served there.
  struct Content {
    QByteArray bytes;
    QByteArray mimeType;
  };
  Content Serve(const QString& path) const;

 private:
  Content Generated(const QString& path) const;

  NetSettings tiles_;
  QMap<QString, Content> overrides_;
};

}  // namespace toolbox
