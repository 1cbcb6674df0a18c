// The blocking "ask the UI thread" call: a worker thread has a question for the user (a message box)
// that only the UI thread may show, and waits for the answer. The wait also ends when the worker's stop
// test becomes true, so a job that is being stopped (perhaps by a UI thread that waits for it) never
// deadlocks; a question that the UI thread has not begun by then is never shown.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Message.h"

namespace platform {

using UiQuestion = std::function<intptr_t()>;
using StopTest = std::function<bool()>;

// The question's answer; empty when the wait ended through stop. A question that the UI thread had
// begun before the stop runs on after the call has returned, so it must own what it uses (capture
// by value). Without an installed asker (no
// windows: tests and the command-line tools) the question runs on the calling thread.
std::optional<intptr_t> AskUiThread(const UiQuestion& question, const StopTest& stop = {});

using UiAsker = std::function<std::optional<intptr_t>(const UiQuestion&, const StopTest&)>;
// Installs the asker (an empty function puts back the default). The windows install one that hands
// the question to their UI thread; tests install their own.
void SetUiAsker(UiAsker asker);

// The message that carries a question to the UI thread's target.
constexpr uint32_t WM_ASK_UI_THREAD = 0x8000 + 1;  // WM_APP + 1

// The asker over a message target that the UI thread serves: the question travels as a sent message,
// and a question asked on the UI thread itself is answered there at once.
class UiThreadAsker {
 public:
  UiThreadAsker(HWND uiTarget, std::function<bool()> onUiThread);
  std::optional<intptr_t> operator()(const UiQuestion& question, const StopTest& stop) const;

  // The UI thread's side, for the target's handler: runs the question of a WM_ASK_UI_THREAD message
  // unless its asker gave up meanwhile, and answers it. False for any other message.
  static bool Answer(const Message& message);

 private:
  HWND uiTarget_;
  std::function<bool()> onUiThread_;
};

}  // namespace platform
