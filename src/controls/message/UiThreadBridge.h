// The windows' "ask the UI thread" asker: while one of these lives (made on the UI thread once the
// application object exists), platform::AskUiThread hands worker threads' questions to the UI thread
// as sent messages and waits for the answers, or for the worker's stop test.
#pragma once

#include <QObject>
#include <memory>

#include "controls/message/QtMessageTarget.h"

namespace controls {

class UiThreadBridge {
 public:
  UiThreadBridge();
  ~UiThreadBridge();
  UiThreadBridge(const UiThreadBridge&) = delete;
  UiThreadBridge& operator=(const UiThreadBridge&) = delete;

 private:
  QObject anchor_;
  std::unique_ptr<QtMessageTarget> target_;
};

}  // namespace controls
