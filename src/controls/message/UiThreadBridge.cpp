/*
 * Installs a process-wide asker whose questions are answered on the thread that made the bridge,
 * through a target owned by anchor_.
 */
#include "controls/message/UiThreadBridge.h"

#include <QThread>

#include "platform/ui/AskUiThread.h"

namespace controls {

UiThreadBridge::UiThreadBridge()
    : target_(std::make_unique<QtMessageTarget>(&anchor_, [](const platform::Message& m) {
        platform::UiThreadAsker::Answer(m);
      })) {
  QThread* ui = anchor_.thread();
  platform::SetUiAsker(platform::UiThreadAsker(target_.get(), [ui] { return QThread::currentThread() == ui; }));
}

UiThreadBridge::~UiThreadBridge() {
  // The asker holds the target's raw pointer, so it is replaced before the target is destroyed.
  platform::SetUiAsker({});
  target_.reset();
}

}  // namespace controls
