#include "toolbox/web/WebTest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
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
  while (!condition()) {
    if (guard.elapsed() > guardMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

bool Drain(QWebEnginePage* page) {
  static int mark = 0;
  const int wanted = ++mark;
  Run(page, QString("KRB.serial(function () { window.KRBDrained = %1; });").arg(wanted));
  return WaitFor([&] { return Run(page, "window.KRBDrained || 0").toInt() >= wanted; });
}

QJsonArray StubCalls(QWebEnginePage* page) {
  QString json = Run(page, "JSON.stringify(window.KRBStubCalls || [])").toString();
  return QJsonDocument::fromJson(json.toUtf8()).array();
}

QJsonArray CallsOf(const QJsonArray& calls, const QString& fn, int from) {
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

}  // namespace webtest
