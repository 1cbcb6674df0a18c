// The web tests' main: the web engine prepared before the application object (our scheme, shared GL
// contexts, the sandbox only off for root), an X screen's platform, the font substitutions and the
// UI thread's asker. Without an X screen every case skips, saying why.
#include <gtest/gtest.h>

#include <QApplication>

#include "controls/fonts/FontSubstitutes.h"
#include "controls/message/UiThreadBridge.h"
#include "toolbox/map/WebMapPage.h"
#include "toolbox/web/WebTest.h"

int main(int argc, char** argv) {
  toolbox::PrepareWebEngine();
  webtest::SetHasScreen(!qEnvironmentVariableIsEmpty("DISPLAY"));
  qputenv("QT_QPA_PLATFORM", webtest::HasScreen() ? "xcb" : "offscreen");
  QApplication app(argc, argv);
  controls::InstallFontSubstitutes();
  controls::UiThreadBridge bridge;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
