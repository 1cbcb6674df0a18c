// The GUI test programs' main: an application object on Qt's offscreen platform (unless the
// environment names another platform) with one screen of a desktop's size, so that windows fit as
// on a person's screen, and the font substitutions and the UI thread's asker, as the program has them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "controls/fonts/FontSubstitutes.h"
#include "controls/message/UiThreadBridge.h"

namespace {

constexpr const char* kScreens =
    R"({"screens": [{"name": "screen0", "x": 0, "y": 0, "width": 1920, "height": 1080,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";

void UseOffscreenDesktop() {
  QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && platform != "offscreen") return;
  QString config = QDir::temp().filePath(QString("krb-offscreen-%1.json").arg(QCoreApplication::applicationPid()));
  QFile file(config);
  if (file.open(QIODevice::WriteOnly) && file.write(kScreens) > 0) {
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenDesktop();
  QApplication app(argc, argv);
  controls::InstallFontSubstitutes();
  controls::UiThreadBridge bridge;
  ::testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();
  QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (platform.startsWith("offscreen:configfile=")) QFile::remove(platform.mid(21));
  return result;
}
