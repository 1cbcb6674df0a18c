// The map window's page where the web engine was not prepared (a program or test that made its
// application object without PrepareWebEngine): no view, nothing loaded, scripts dropped. The map
// then never reports itself and stays hidden behind the main window's placeholder.
#pragma once

#include "toolbox/map/MapPage.h"

namespace toolbox {

class NullMapPage : public MapPage {
 public:
  QWidget* Widget() override { return nullptr; }
  void SetBridge(MapBridge*) override {}
  void Load(int) override {}
  std::string Url() const override { return {}; }
  void RunScript(const std::string&) override {}
  void SetLoadedHandler(std::function<void()>) override {}
};

// Whether PrepareWebEngine ran before the application object was made.
bool WebEnginePrepared();

}  // namespace toolbox
