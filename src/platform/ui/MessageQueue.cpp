/*
 * Hands messages between threads under one mutex, and answers refused or leftover ones only after
 * releasing it, so Reply never runs with the lock held.
 */
#include "platform/ui/MessageQueue.h"

namespace platform {

bool MessageQueue::Push(Message message) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!closed_) {
      messages_.push_back(std::move(message));
      return messages_.size() == 1;
    }
  }
  message.Reply(0);
  return false;
}

std::deque<Message> MessageQueue::TakeAll() {
  std::lock_guard<std::mutex> guard(lock_);
  std::deque<Message> taken;
  taken.swap(messages_);
  return taken;
}

void MessageQueue::Close() {
  std::deque<Message> left;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Set in the same locked step as the swap, so no message slips in afterwards unanswered.
    closed_ = true;
    left.swap(messages_);
  }
  for (const auto& m : left) m.Reply(0);
}

size_t MessageQueue::Size() const {
  std::lock_guard<std::mutex> guard(lock_);
  return messages_.size();
}

}  // namespace platform
