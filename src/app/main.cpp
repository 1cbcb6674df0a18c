// The program KRBViewer: the application object's start-up runs the main window, and the program
// ends when the main window ends.
#include <QApplication>

#include "controls/fonts/FontSubstitutes.h"
#include "controls/message/UiThreadBridge.h"
#include "toolbox/map/WebMapPage.h"
#include "viewer/app/CDADADAApp.h"

int main(int argc, char** argv) {
  // the map window's web engine needs its scheme and GL sharing before the application object
  toolbox::PrepareWebEngine();
  QApplication application(argc, argv);
  QApplication::setApplicationName("KRBViewer");
  controls::UiThreadBridge bridge;
  controls::InstallFontSubstitutes();
  viewer::InstallUiServices();
  viewer::theApp.InitInstance();
  return viewer::theApp.ExitInstance();
}
