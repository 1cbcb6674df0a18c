// Window messages between the engine and the windows. A window handle is a pointer to a MessageTarget.
// Posting never blocks and hands the receiver an owned copy of any data the message announces, so the
// receiver never reads memory that the sender may already have freed. Sending waits for the receiver's
// answer, but also gives up when the sender is told to stop, so a stopping job never deadlocks with a
// busy UI thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

constexpr uint32_t WM_USER = 0x0400;

// Base of the data a message carries; the receiver owns it through the message.
struct MessagePayload {
  virtual ~MessagePayload() = default;
};

template <class T>
struct PayloadOf : MessagePayload {
  explicit PayloadOf(T v) : value(std::move(v)) {}
  T value;
};

template <class T>
std::unique_ptr<MessagePayload> MakePayload(T value) {
  return std::make_unique<PayloadOf<T>>(std::move(value));
}

// The answer slot of a sent message, shared by sender and receiver.
class MessageReply {
 public:
  void Set(intptr_t result);
  // Waits until answered or until stop() is true (checked every pollMs). Empty when it gave up.
  std::optional<intptr_t> Wait(const std::function<bool()>& stop, unsigned pollMs = 10);

 private:
  std::mutex lock_;
  std::condition_variable answered_;
  bool done_ = false;
  intptr_t result_ = 0;
};

struct Message {
  uint32_t id = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  std::shared_ptr<MessagePayload> payload;  // owned copy of the announced data, or null
  std::shared_ptr<MessageReply> reply;      // set for sent messages only

  template <class T>
  const T* Payload() const {
    auto* p = dynamic_cast<const PayloadOf<T>*>(payload.get());
    return p ? &p->value : nullptr;
  }
  bool IsSent() const { return reply != nullptr; }
  // The handler's answer to a sent message; does nothing for a posted one.
  void Reply(intptr_t result) const {
    if (reply) reply->Set(result);
  }
};

// Implemented by every window that receives engine messages. Deliver is called from any thread,
// must not block, and must not run the handler on the caller's thread.
class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  virtual void Deliver(Message message) = 0;
};

using HWND = MessageTarget*;

// False when there is no window.
bool PostMessage(HWND window, uint32_t id, uintptr_t wParam, intptr_t lParam,
                 std::unique_ptr<MessagePayload> payload = nullptr);

// The receiver's answer; empty when there is no window or when stop() became true first.
std::optional<intptr_t> SendMessage(HWND window, uint32_t id, uintptr_t wParam, intptr_t lParam,
                                    const std::function<bool()>& stop,
                                    std::unique_ptr<MessagePayload> payload = nullptr);

}  // namespace platform
