// A message target without a display: it keeps every delivered message in order, answers sent messages
// (with a fixed result, or with a handler the test installs) and lets a test wait for a message.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/Message.h"

namespace platform {

class RecordingTarget : public MessageTarget {
 public:
  using Handler = std::function<intptr_t(const Message&)>;

  void Deliver(Message message) override;

  // Sent messages are answered at once with handler's result (default: 0); with autoReply off they
  // wait until the test calls Reply on the message it took.
  void SetHandler(Handler handler);
  void SetAutoReply(bool on);

  std::vector<Message> Messages() const;
  size_t Count(uint32_t id) const;
  // Waits at most timeoutMs for the first message with this id not yet taken, and takes it.
  std::optional<Message> WaitFor(uint32_t id, unsigned timeoutMs);
  void Clear();

 private:
  mutable std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<Message> all_;
  std::deque<Message> untaken_;
  Handler handler_;
  bool autoReply_ = true;
};

}  // namespace platform
