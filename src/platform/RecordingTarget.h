// A message target without a display, for tests: it keeps every message handed to it, in order, and
// handles them on a thread of its own as a window's thread would, so that a sent message really waits
// for that thread's answer. The answer comes from a handler the test installs (default: 0); with auto
// reply off the test answers itself, with Reply on a message it took.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/Message.h"

namespace platform {

class RecordingTarget : public MessageTarget {
 public:
  // Runs on the target's thread for every message, in order; its result answers a sent message.
  using Handler = std::function<intptr_t(const Message&)>;

  RecordingTarget();
  // Stops the target's thread once the messages delivered so far are handled.
  ~RecordingTarget() override;
  RecordingTarget(const RecordingTarget&) = delete;
  RecordingTarget& operator=(const RecordingTarget&) = delete;

  // Keeps the message (Messages, Count and WaitFor see it at once) and queues it for the target's
  // thread; never blocks and never runs the handler on the caller's thread.
  void Deliver(Message message) override;

  void SetHandler(Handler handler);
  void SetAutoReply(bool on);

  std::vector<Message> Messages() const;
  size_t Count(uint32_t id) const;
  // Waits at most timeoutMs for the first message with this id not yet taken, and takes it.
  std::optional<Message> WaitFor(uint32_t id, unsigned timeoutMs);
  // Waits at most timeoutMs until the target's thread has handled every message delivered so far.
  bool WaitUntilHandled(unsigned timeoutMs);
  void Clear();
  // The target's thread, as a handler sees it.
  std::thread::id ThreadId() const { return thread_.get_id(); }

 private:
  void Run();

  mutable std::mutex lock_;
  std::condition_variable arrived_;  // a message was delivered (for WaitFor and the thread)
  std::condition_variable handled_;  // the thread finished one
  std::vector<Message> all_;
  std::deque<Message> untaken_;
  std::deque<Message> queue_;  // not yet handled by the target's thread
  bool busy_ = false;          // the thread is handling one
  Handler handler_;
  bool autoReply_ = true;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once everything above exists
};

}  // namespace platform
