/*
 * Drives a web page from a test and serves it map tiles. Script results arrive through callbacks
 * that need this thread's event loop, so Run, Drain and StubCalls all rest on WaitFor, which
 * handles events while it polls. The tile functions draw one PNG, serve it and build the matching
 * address.
 */
#include "toolbox/web/WebTest.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QWebEnginePage>
#include <fstream>
#include <sstream>

namespace webtest {

namespace {
bool g_hasScreen = false;
}

void SetHasScreen(bool has) { g_hasScreen = has; }
bool HasScreen() { return g_hasScreen; }

QVariant Run(QWebEnginePage* page, const QString& script) {
  QVariant result;
  bool done = false;
  page->runJavaScript(script, [&](const QVariant& value) {
    result = value;
    done = true;
  });
  WaitFor([&] { return done; }, 10000);
  return result;
}

bool WaitFor(const std::function<bool()>& condition, int guardMs) {
  QElapsedTimer guard;
  guard.start();
  // The condition is tested before the clock, so one that already holds succeeds at once.
  while (!condition()) {
    if (guard.elapsed() > guardMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

bool Drain(QWebEnginePage* page) {
  static int mark = 0;
  // Each call wants a new number: a page still showing 1 from the first drain cannot satisfy the
  // second, which waits for 2.
  const int wanted = ++mark;
  Run(page, QString("KRB.serial(function () { window.KRBDrained = %1; });").arg(wanted));
  return WaitFor([&] { return Run(page, "window.KRBDrained || 0").toInt() >= wanted; });
}

QJsonArray StubCalls(QWebEnginePage* page) {
  QString json = Run(page, "JSON.stringify(window.KRBStubCalls || [])").toString();
  return QJsonDocument::fromJson(json.toUtf8()).array();
}

QJsonArray CallsOf(const QJsonArray& calls, const QString& fn, int from) {
  // The index counts positions in the whole record, not matches of fn.
  QJsonArray out;
  for (int i = from; i < calls.size(); ++i)
    if (calls[i].toObject()["fn"].toString() == fn) out.push_back(calls[i]);
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string GeneratedTile() {
  QImage tile(256, 256, QImage::Format_RGB32);
  tile.fill(QColor(0xEE, 0xF2, 0xE6));
  QPainter p(&tile);
  p.setPen(QColor(0xC8, 0xD2, 0xBE));
  // Lines fall every 32 pixels from 0; the one at 256 lies just past the last pixel, 255.
  for (int i = 0; i <= 256; i += 32) {
    p.drawLine(i, 0, i, 256);
    p.drawLine(0, i, 256, i);
  }
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  tile.save(&buffer, "PNG");
  return bytes.toStdString();
}

testnet::LocalHttpServer::Handler ServeGeneratedTiles() {
  // The tile is drawn once, when the handler is made, and kept inside it for later requests.
  return [tile = GeneratedTile()](const testnet::HttpRequest& request) {
    testnet::HttpResponse response;
    if (request.target.rfind("/tiles/", 0) == 0) {
      response.contentType = "image/png";
      response.body = tile;
    }
    return response;
  };
}

std::string TileUrlOf(const testnet::LocalHttpServer& server) {
  // The path has to begin with /tiles/, the prefix the handler answers with a picture.
  return server.Base() + "/tiles/{z}/{x}/{y}.png";
}

}  // namespace webtest
