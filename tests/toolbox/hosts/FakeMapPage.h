// The map window's page without a browser: it keeps the address it was told to load and every
// script the window runs, so that the offscreen tests see what the window asks of its page.
#pragma once

#include <string>
#include <vector>

#include "toolbox/map/MapPage.h"

namespace sidetest {

class FakeMapPage : public toolbox::MapPage {
 public:
  QWidget* Widget() override { return nullptr; }
  void SetBridge(toolbox::MapBridge* b) override { bridge = b; }
  void Load(int mapChoice) override {
    ++loads;
    url = mapChoice == 0 ? "res://krbviewer/167" : "res://krbviewer/243";
  }
  std::string Url() const override { return url; }
  void RunScript(const std::string& text) override { scripts.push_back(text); }
  void SetLoadedHandler(std::function<void()> handler) override { loaded = std::move(handler); }

  // The scripts run since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(scripts);
    return out;
  }

  toolbox::MapBridge* bridge = nullptr;
  std::function<void()> loaded;
  std::string url;
  int loads = 0;
  std::vector<std::string> scripts;
};

}  // namespace sidetest
