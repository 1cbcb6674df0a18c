// The program KRBViewer: the application object's start-up runs the main window, and the program
// ends when the main window ends.
#include <QApplication>

#include <cstdio>
#include <string_view>

#include "controls/fonts/FontSubstitutes.h"
#include "controls/message/UiThreadBridge.h"
#include "platform/ui/DisplayCheck.h"
#include "toolbox/map/WebMapPage.h"
#include "viewer/app/CDADADAApp.h"

namespace {

constexpr int kExitNoDisplay = 2;  // as the tools end on bad input

// A platform chosen on the command line is the toolkit's to judge, as one chosen by QT_QPA_PLATFORM.
bool PlatformOnCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "-platform") return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (!PlatformOnCommandLine(argc, argv) && !platform::DisplayCanBeOpened()) {
    std::fprintf(stderr, "%s\n", platform::NoDisplayMessage());
    return kExitNoDisplay;
  }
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
