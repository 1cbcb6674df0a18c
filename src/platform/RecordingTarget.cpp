/*
 * Receives messages on any thread and runs the handler for them one at a time on a worker thread
 * of its own. Deliver files each message three times: in the full history, in the list WaitFor
 * takes from, and in the queue that Run empties. One mutex guards all of this state.
 */
#include "platform/RecordingTarget.h"

#include <algorithm>
#include <chrono>

namespace platform {

// Run may start before the constructor returns, so the members it uses must be declared ahead of
// thread_.
RecordingTarget::RecordingTarget() : thread_(&RecordingTarget::Run, this) {}

RecordingTarget::~RecordingTarget() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  // The worker finishes the queued messages before it ends, so join waits for their handlers.
  arrived_.notify_all();
  thread_.join();
}

void RecordingTarget::Deliver(Message message) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    all_.push_back(message);
    untaken_.push_back(message);
    queue_.push_back(std::move(message));
  }
  // Run and WaitFor wait on the same condition; waking a single waiter could reach the wrong one.
  arrived_.notify_all();
}

void RecordingTarget::Run() {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    arrived_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, with everything handled
    Message message = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    const Handler handler = handler_;
    const bool answer = autoReply_ && message.IsSent();
    // Unlocked so that the handler may call back into this object; busy_ tells WaitUntilHandled
    // that an empty queue is not yet done.
    guard.unlock();
    const intptr_t result = handler ? handler(message) : 0;
    if (answer) message.Reply(result);
    guard.lock();
    busy_ = false;
    handled_.notify_all();
  }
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

// Takes the oldest match, even one that arrived before the call, so a repeated call waits for the
// next. Its handler may not have run yet.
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

bool RecordingTarget::WaitUntilHandled(unsigned timeoutMs) {
  std::unique_lock<std::mutex> guard(lock_);
  return handled_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return queue_.empty() && !busy_; });
}

// Leaves the queue alone: messages still waiting there are handled all the same.
void RecordingTarget::Clear() {
  std::lock_guard<std::mutex> guard(lock_);
  all_.clear();
  untaken_.clear();
}

}  // namespace platform
