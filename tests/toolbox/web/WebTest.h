// Helpers of the web tests: whether an X screen is there, running a script in a page and waiting for
// its result, reading the map stub's record, and waiting for the page's queued functions.
#pragma once

#include <QJsonArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <string>

#include "toolbox/support/LocalHttpServer.h"

class QWebEnginePage;

namespace webtest {

void SetHasScreen(bool has);
bool HasScreen();
constexpr const char* kNoScreen = "no X screen: xvfb-run (package xvfb) is not installed and DISPLAY is not set";

// Runs script in page and returns its value (invalid when it did not end within a few seconds).
QVariant Run(QWebEnginePage* page, const QString& script);
// Waits until condition holds, handling events (false after a long while).
bool WaitFor(const std::function<bool()>& condition, int guardMs = 20000);
// Waits until everything queued in the page before now has run.
bool Drain(QWebEnginePage* page);
// The calls the map stub recorded.
QJsonArray StubCalls(QWebEnginePage* page);
// The calls of one function, from index from on.
QJsonArray CallsOf(const QJsonArray& calls, const QString& fn, int from = 0);

std::string ReadFile(const std::string& path);

// One PNG tile of our own for the local tile servers: a pale ground with a grid, so that the track
// and the marker stand out.
std::string GeneratedTile();
// What a local tile server answers: GeneratedTile() for every request under /tiles/, nothing elsewhere.
testnet::LocalHttpServer::Handler ServeGeneratedTiles();
// The tile address template of such a server.
std::string TileUrlOf(const testnet::LocalHttpServer& server);

}  // namespace webtest
