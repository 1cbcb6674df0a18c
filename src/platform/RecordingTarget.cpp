#include "platform/RecordingTarget.h"

#include <algorithm>
#include <chrono>

namespace platform {

void RecordingTarget::Deliver(Message message) {
  Handler handler;
  bool answer = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    all_.push_back(message);
    untaken_.push_back(message);
    handler = handler_;
    answer = autoReply_ && message.IsSent();
  }
  arrived_.notify_all();
  if (answer) message.Reply(handler ? handler(message) : 0);
}

void RecordingTarget::SetHandler(Handler handler) {
  std::lock_guard<std::mutex> guard(lock_);
  handler_ = std::move(handler);
}

void RecordingTarget::SetAutoReply(bool on) {
  std::lock_guard<std::mutex> guard(lock_);
  autoReply_ = on;
}

std::vector<Message> RecordingTarget::Messages() const {
  std::lock_guard<std::mutex> guard(lock_);
  return all_;
}

size_t RecordingTarget::Count(uint32_t id) const {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<size_t>(std::count_if(all_.begin(), all_.end(), [id](const Message& m) { return m.id == id; }));
}

std::optional<Message> RecordingTarget::WaitFor(uint32_t id, unsigned timeoutMs) {
  std::unique_lock<std::mutex> guard(lock_);
  auto match = [&] { return std::find_if(untaken_.begin(), untaken_.end(), [id](const Message& m) { return m.id == id; }); };
  if (!arrived_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return match() != untaken_.end(); }))
    return std::nullopt;
  auto it = match();
  Message m = *it;
  untaken_.erase(it);
  return m;
}

void RecordingTarget::Clear() {
  std::lock_guard<std::mutex> guard(lock_);
  all_.clear();
  untaken_.clear();
}

}  // namespace platform
