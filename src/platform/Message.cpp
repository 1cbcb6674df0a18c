/*
 * Hands messages to a window, either without waiting or with a reply object on which the sender
 * blocks. A null window is refused before anything is delivered.
 */
#include "platform/Message.h"

#include <chrono>

namespace platform {

void MessageReply::Set(intptr_t result) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The first answer stands; later ones change nothing and wake nobody.
    if (done_) return;
    done_ = true;
    result_ = result;
  }
  answered_.notify_all();
}

std::optional<intptr_t> MessageReply::Wait(const std::function<bool()>& stop, unsigned pollMs) {
  std::unique_lock<std::mutex> guard(lock_);
  while (!done_) {
    // Runs with lock_ held, so stop must not call Set on this reply. An answer already present
    // wins over a stop request.
    if (stop && stop()) return std::nullopt;
    // Nothing signals a change in stop, so the timeout is what gets it asked again.
    answered_.wait_for(guard, std::chrono::milliseconds(pollMs));
  }
  return result_;
}

bool PostMessage(HWND window, uint32_t id, uintptr_t wParam, intptr_t lParam,
                 std::unique_ptr<MessagePayload> payload) {
  if (!window) return false;
  Message m;
  m.id = id;
  m.wParam = wParam;
  m.lParam = lParam;
  m.payload = std::move(payload);
  window->Deliver(std::move(m));
  return true;
}

std::optional<intptr_t> SendMessage(HWND window, uint32_t id, uintptr_t wParam, intptr_t lParam,
                                    const std::function<bool()>& stop,
                                    std::unique_ptr<MessagePayload> payload) {
  if (!window) return std::nullopt;
  auto reply = std::make_shared<MessageReply>();
  Message m;
  m.id = id;
  m.wParam = wParam;
  m.lParam = lParam;
  m.payload = std::move(payload);
  m.reply = reply;
  window->Deliver(std::move(m));
  return reply->Wait(stop);
}

}  // namespace platform
