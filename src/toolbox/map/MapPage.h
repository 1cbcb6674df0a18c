// Where the map window shows its page: the web view and what the window does with it (load one of
// the two pages, run a script, read the current address, publish the external object). The window
// owns one; its offscreen tests give one that records what the window asks.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace toolbox {

class MapBridge;

class MapPage {
 public:
  virtual ~MapPage() = default;
  // The widget that fills the window; null when there is none.
  virtual QWidget* Widget() = 0;
  // Publishes bridge to the page as its external object (the window owns bridge).
  virtual void SetBridge(MapBridge* bridge) = 0;
  virtual void Load(int mapChoice) = 0;
  // The address of the page shown now (empty before the first load).
  virtual std::string Url() const = 0;
  // Runs text in the page; its result is not waited for.
  virtual void RunScript(const std::string& text) = 0;
  // Called each time a page has loaded (the window writes its fields into it then).
  virtual void SetLoadedHandler(std::function<void()> handler) = 0;
};

}  // namespace toolbox
