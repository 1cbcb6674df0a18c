/*
 * Passes a question to the installed asker, or runs it on the calling thread when there is none.
 * UiThreadAsker sends it as a message and waits, while Answer runs it on the receiving side and
 * replies. Both sides share the question and the flag that calls it off.
 */
#include "platform/ui/AskUiThread.h"

#include <atomic>
#include <mutex>

namespace platform {
namespace {

struct Asked {
  UiQuestion question;
  std::atomic<bool> abandoned{false};
};

std::mutex& AskerLock() {
  static std::mutex lock;
  return lock;
}

UiAsker& Installed() {
  static UiAsker asker;
  return asker;
}

}  // namespace

std::optional<intptr_t> AskUiThread(const UiQuestion& question, const StopTest& stop) {
  UiAsker asker;
  {
    // Only the copy is made under the lock, so a long wait for an answer does not block
    // SetUiAsker.
    std::lock_guard<std::mutex> guard(AskerLock());
    asker = Installed();
  }
  if (asker) return asker(question, stop);
  return question();
}

void SetUiAsker(UiAsker asker) {
  std::lock_guard<std::mutex> guard(AskerLock());
  Installed() = std::move(asker);
}

UiThreadAsker::UiThreadAsker(HWND uiTarget, std::function<bool()> onUiThread)
    : uiTarget_(uiTarget), onUiThread_(std::move(onUiThread)) {}

std::optional<intptr_t> UiThreadAsker::operator()(const UiQuestion& question, const StopTest& stop) const {
  if (onUiThread_ && onUiThread_()) return question();
  // The payload shares ownership, so the question outlives a wait that ends early.
  auto asked = std::make_shared<Asked>();
  asked->question = question;
  auto answer = SendMessage(uiTarget_, WM_ASK_UI_THREAD, 0, 0, stop, MakePayload(asked));
  if (!answer) asked->abandoned = true;
  return answer;
}

bool UiThreadAsker::Answer(const Message& message) {
  if (message.id != WM_ASK_UI_THREAD) return false;
  auto* asked = message.Payload<std::shared_ptr<Asked>>();
  intptr_t result = 0;
  if (asked && *asked && !(*asked)->abandoned) result = (*asked)->question();
  message.Reply(result);
  return true;
}

}  // namespace platform
