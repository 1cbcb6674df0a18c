// The GUI test programs' main: an application object on Qt's offscreen platform (unless the
// environment names another), and the UI thread's asker, as the program has them.
#include <gtest/gtest.h>

#include <QApplication>

#include "controls/message/UiThreadBridge.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  controls::UiThreadBridge bridge;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
